// The in-run interface of a level scene, one builder per panel. Each builds its panel as a full
// layer of the in-run canvas, in the order the panels stack (the start panel at the bottom, the
// final-death menu on top), and hands back what the scene's wiring gives the run manager and the
// in-run UI controller. The buttons reach the scene controller directly and the run's managers
// through their instances, so no panel needs another panel's parts.
#pragma once

#include <memory>
#include <string>

#include "platform/math.h"

namespace engine {
class Animator;
struct AnimatorDefinition;
class Label;
class RichLabel;
class SceneObject;
class VectorImage;
}  // namespace engine

namespace game {

class SceneController;

// Tap anywhere to start: the logo, the prompt, the way back and the bests.
struct StartPanel {
    engine::Animator* fade = nullptr;  // fades the panel out as the run starts
    engine::RichLabel* highScore = nullptr;
    engine::RichLabel* schoolBest = nullptr;
};
StartPanel BuildStartPanel(engine::SceneObject& canvas, SceneController& scenes);

// The score, the coins, the multiplier, the hearts and the pause button.
struct Hud {
    engine::Animator* canvas = nullptr;
    engine::Animator* diamond = nullptr;  // pops the coin icon on a pick-up
    engine::Label* score = nullptr;
    engine::Label* coins = nullptr;
    engine::Label* modifier = nullptr;
    engine::VectorImage* hearts[3] = {};
    engine::VectorImage* extraHeart = nullptr;  // only with a teacher's extra heart
    engine::SceneObject* pause = nullptr;
};
Hud BuildHud(engine::SceneObject& canvas, int extraHearts);

// The pause menu: resume, or back to the menu.
struct PauseMenu {
    engine::Animator* slide = nullptr;
    engine::SceneObject* resume = nullptr;
};
PauseMenu BuildPauseMenu(engine::SceneObject& canvas, SceneController& scenes);

// The tutorial's pages of pictures and short texts; hands back its slide.
engine::Animator& BuildTutorial(engine::SceneObject& canvas);

// The overlay with the 3-2-1 countdown after a revival.
struct RevivalPanel {
    engine::SceneObject* root = nullptr;
    engine::Animator* anim = nullptr;
    engine::RichLabel* countdown = nullptr;
};
RevivalPanel BuildRevivalPanel(engine::SceneObject& canvas);

// The challenge after a crash: the lesson's slides, then the question, then the result
// (challenge_panel.cpp).
struct ChallengePanel {
    engine::Animator* slide = nullptr;
    engine::SceneObject* slides = nullptr;         // the lesson, shown first
    engine::SceneObject* loading = nullptr;        // the ring while the lesson loads
    engine::SceneObject* questionPanel = nullptr;  // the question and its result
};
ChallengePanel BuildChallengePanel(engine::SceneObject& canvas, SceneController& scenes, int level);

// The final-death menu: the run's score and coins, the sum, the new-best badge and whether the
// score reached the portal; again, or back to the menu.
struct FinalMenu {
    engine::Animator* anim = nullptr;
    engine::Label* score = nullptr;
    engine::Label* coins = nullptr;
    engine::Label* sum = nullptr;
    engine::Label* posted = nullptr;
    engine::Label* waiting = nullptr;  // while the score waits on the device for the portal
    engine::SceneObject* newBest = nullptr;
};
FinalMenu BuildFinalMenu(engine::SceneObject& canvas, SceneController& scenes, int level);

// The pieces the panels share. A layer of the canvas called `name` (handed back in `root`), shaded,
// with a card in its middle that grows on a portrait phone (its PortraitZoom).
engine::SceneObject& ShadedCard(engine::SceneObject& canvas, const std::string& name,
                                engine::Vec2 size, float radius, engine::SceneObject*& root);
// The slide of the in-run UI controller's panels: up from `hiddenY` below and fading in on
// "show", back on "hide", switched off while hidden.
std::shared_ptr<const engine::AnimatorDefinition> InRunPanel(float hiddenY);
engine::Animator& AddAnimator(engine::SceneObject& o,
                              std::shared_ptr<const engine::AnimatorDefinition> definition,
                              bool unscaled = false);

}  // namespace game
