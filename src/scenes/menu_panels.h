// The menu scene's builders: what they all place on, and the panels that slide in over the level
// select (settings, access, language, credits). Each builder hands back what the scene's wiring
// gives the MenuController.
#pragma once

#include <functional>
#include <string>

#include "platform/core.h"

namespace engine {
class Animator;
class Button;
class Engine;
class Toggle;
}  // namespace engine

namespace game {

class AccessPanel;
class MenuController;
class SceneController;
namespace ui {
class FitStage;
}

// The stage every piece of the menu is placed on, and the ways its buttons act.
struct MenuStage {
    engine::Engine& e;
    ui::FitStage& fit;
    engine::SceneObject& stage;
    SceneController& scenes;
    // The object the MenuController is added to, once its fields are set.
    engine::Ref<engine::SceneObject> menu;

    // A press that runs `op` of the menu's controller (through its object, so a press before the
    // controller exists or after it has gone does nothing).
    std::function<void()> Call(void (MenuController::*op)()) const;
};

// A layer filling the stage that slides in from below on "Show" and out on "Hide".
engine::Animator& SlidingLayer(engine::SceneObject& stage, const std::string& name, bool startShown,
                               engine::SceneObject*& layer);

// Music and sound switches, refresh, quality, the access page's button, and the start from
// scratch with its question.
struct SettingsPanel {
    engine::Animator* slide = nullptr;
    engine::Toggle* music = nullptr;
    engine::Toggle* sound = nullptr;
    engine::Button* quality = nullptr;  // labelled with the quality in use
    engine::SceneObject* scratchConfirm = nullptr;
};
SettingsPanel BuildSettings(const MenuStage& m);

// Speed, volumes, text size, motion, read-aloud, obstacle marks and the run's keys.
struct AccessPage {
    engine::Animator* slide = nullptr;
    AccessPanel* panel = nullptr;
};
AccessPage BuildAccessPage(const MenuStage& m);

// The hint and the way to the language choice; hands back its slide.
engine::Animator& BuildLanguagePanel(const MenuStage& m);
// The makers and every bundled asset with its licence; hands back its slide.
engine::Animator& BuildCredits(const MenuStage& m);

}  // namespace game
