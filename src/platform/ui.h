// The interface: canvases of layout rectangles, text labels, images, buttons, toggles, text input
// fields, scroll views and layout groups, plus the Interface module that routes pointer and touch
// input to them and builds the draw list the renderer puts on top of the 3D scene.
//
// Layout. A Canvas sits on a root scene object and covers the screen. Its scale factor maps layout
// units to screen pixels so one layout holds from a phone to a full-HD window: the screen's width
// and height are each compared with the reference resolution and the two ratios are blended in log
// space by `matchWidthOrHeight` (0 = follow the width, 1 = follow the height). Every object below
// the canvas that takes part in the interface carries a RectTransform: anchors (fractions of the
// parent rectangle), a pivot (fraction of its own rectangle), an anchored position (offset of the
// pivot from the anchor point, layout units) and a size delta (what the rectangle adds to the
// anchors' span). The object's transform.localScale (x, y) scales its rectangle about the pivot,
// its children with it, and transform.localPosition (x, y) is an extra offset in layout units; both
// default to nothing, they are there so animation controllers can punch and shake interface
// objects. Children without a RectTransform are not laid out, drawn or hit.
//
// Drawing order: within a canvas, depth first in sibling order (later siblings on top); canvases by
// sortOrder (higher on top), equal sort orders in scene order. Hit-testing uses the same order and
// picks the top-most graphic whose raycastTarget is set; presses then go to the nearest button,
// toggle or input field at or above it, drags to the nearest scroll view at or above it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core.h"
#include "platform/graphics_types.h"
#include "platform/math.h"

namespace engine {

class Engine;
class PictureCache;
class Interface;
class RectTransform;

// ---- canvas and layout rectangles -------------------------------------------------------------

// The interface's marks on its behaviours (Behaviour::Kinds): its every-frame walk finds them by
// a bit test instead of a dynamic_cast.
enum InterfaceKind : unsigned {
    kCanvasKind = 1u << 0,
    kRectTransformKind = 1u << 1,
    kCanvasGroupKind = 1u << 2,
    kMaskKind = 1u << 3,
    kGraphicKind = 1u << 4,
    kSelectableKind = 1u << 5,
    kScrollViewKind = 1u << 6,
    kLayoutGroupKind = 1u << 7,
};

class Canvas : public BehaviourOf<Canvas> {
public:
    static constexpr unsigned kKind = kCanvasKind;
    Canvas() { AddKinds(kKind); }

    Vec2 referenceResolution{1280.0f, 720.0f};
    float matchWidthOrHeight = 0.5f;
    // Scale so the whole reference resolution fits the screen, whatever its shape (4:3 to 21:9,
    // portrait phones): the canvas is then at least the reference size in both directions and
    // only grows along the longer side. matchWidthOrHeight is not used then.
    bool fitInside = false;
    int sortOrder = 0;

    // Screen pixels per layout unit for the present screen size.
    float ScaleFactor() const;
    // The blend used by ScaleFactor, for any screen.
    static float ScaleFor(Vec2 screen, Vec2 reference, float match);
    // Screen size in pixels (engine::Input::ScreenSize) and in layout units.
    Vec2 ScreenSize() const;
    Vec2 Size() const;

    void OnEnable() override;
    void OnDisable() override;
};

class RectTransform : public BehaviourOf<RectTransform> {
public:
    static constexpr unsigned kKind = kRectTransformKind;
    RectTransform() { AddKinds(kKind); }

    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100.0f, 100.0f};

    // The rectangle on screen, pixels, origin bottom-left. Empty when not under a canvas.
    Rect ScreenRect() const;
    // The rectangle in the canvas's layout units (origin bottom-left of the canvas), scales
    // applied.
    Rect LayoutRect() const;
    // Own size in layout units, before any scale: the anchors' span of the parent plus sizeDelta.
    Vec2 RectSize() const;
    float Width() const { return RectSize().x; }
    float Height() const { return RectSize().y; }
    // Screen pixels per own layout unit (canvas scale times the scales above and of this object).
    float PixelsPerUnit() const;
    Canvas* FindCanvas() const;
    RectTransform* ParentRect() const;

    // Builder conveniences.
    // Fills the parent, `inset` layout units in from every edge.
    RectTransform& Stretch(float inset = 0.0f);
    // Anchors and pivot at one point of the parent (e.g. {0, 1} top-left), at `position` from it.
    RectTransform& Place(Vec2 anchor, Vec2 position, Vec2 size);
    RectTransform& SetAnchors(Vec2 min, Vec2 max);
};

// Alpha, interaction and hit-testing for a whole subtree.
class CanvasGroup : public BehaviourOf<CanvasGroup> {
public:
    static constexpr unsigned kKind = kCanvasGroupKind;
    CanvasGroup() { AddKinds(kKind); }

    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// Clips the drawing and hit-testing of its descendants to its own rectangle (scroll viewports).
class Mask : public BehaviourOf<Mask> {
public:
    static constexpr unsigned kKind = kMaskKind;
    Mask() { AddKinds(kKind); }

    bool showGraphic = true;  // draw the graphic on the mask's own object
};

// ---- pictures ---------------------------------------------------------------------------------

// A picture from the content folder (SVG via librsvg, PNG via SDL_image) or made in code. Shared
// between images; a picture that could not be loaded is empty and shows nothing. An SVG's own
// size and its rasters come from the picture cache when an earlier launch kept them: the document
// is read (and the SVG library loaded) only to draw a size the cache does not hold.
class Picture {
public:
    // By extension-less resource path ("Images/level1/EN/ice_melts"); warns and returns an empty
    // picture when it is missing or unreadable. Pictures from the same file are shared.
    static std::shared_ptr<Picture> Load(Engine& engine, std::string_view path);
    // The file itself, read anew (Load shares what it read).
    static std::shared_ptr<Picture> LoadFile(const std::string& file);
    static std::shared_ptr<Picture> FromSvg(std::string svgText, std::string name = "svg");
    static std::shared_ptr<Picture> FromBitmap(Bitmap bitmap, std::string name = "bitmap");
    // Makes the fonts of `folder` known to the SVG renderer, ahead of the device's own (done by
    // Load for the content folder's fonts/).
    static void RegisterFonts(const std::filesystem::path& folder);
    // The font file the SVG renderer draws `family` with; empty when the family is not there.
    static std::string FontFileFor(const std::string& family, bool bold);

    Picture();
    ~Picture();
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;

    bool IsEmpty() const;
    bool IsVector() const;
    // The picture's own size (pixels of a PNG, the document size of an SVG).
    Vec2 NativeSize() const;
    const std::string& name() const;

    // The picture at its own size (cached).
    std::shared_ptr<const Bitmap> NativeBitmap();
    // A vector picture rendered at exactly w x h pixels (not kept in memory here; read from the
    // picture cache when an earlier launch kept that size); a PNG gives its pixels.
    std::shared_ptr<const Bitmap> Render(int width, int height);
    // How often this picture has been rasterised (not counting rasters read from the cache), for
    // tests.
    int RasterCount() const;
    // SVG documents read so far in this process (tests: what a launch drew from the cache alone).
    static int DocumentsRead();
    // Whether this process has loaded the SVG library (it does so when it first reads a document).
    static bool SvgLibraryLoaded();
    // Keeps this picture's rasters in `cache` between launches (none: null); the picture does not
    // keep the cache alive. Load sets its engine's (PictureCache::Of).
    void KeepRastersIn(const std::shared_ptr<PictureCache>& cache);
    // The same with `engine`'s cache, unless one was set already: an image hands its engine's
    // cache to a picture made in code (FromSvg) as it measures or draws it.
    void KeepRastersInCacheOf(const Engine& engine);

private:
    // A document made from text is read the first time anything asks about it.
    void ReadSvgText() const;
    // An unread document's own size: from the cache's record when an earlier launch kept it (the
    // document stays unread), else read from the document and recorded.
    void LearnSize() const;
    // Records the document's own size in `cache` (once).
    void KeepSize(PictureCache& cache) const;
    // The cache set with KeepRastersIn (null: none).
    std::shared_ptr<PictureCache> Cache() const;
    // An SVG file's bytes, read as a document only when first needed (LearnSize, Render).
    static std::shared_ptr<Picture> ReadSvgFileLater(const std::string& file);
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// ---- graphics ---------------------------------------------------------------------------------

// Where and how a graphic is drawn this frame.
struct GraphicContext {
    Rect rect;                   // its rectangle, screen pixels
    float pixelsPerUnit = 1.0f;  // screen pixels per layout unit
    // The same without the objects' own scale: what a picture kept through a scale animation is
    // drawn at.
    float canvasPixelsPerUnit = 1.0f;
    // The objects' own scale on the way down (a pulsing coin's): pixelsPerUnit over the canvas's.
    float OwnScale() const { return pixelsPerUnit / std::max(canvasPixelsPerUnit, 1e-3f); }
    float alpha = 1.0f;  // product of the canvas groups above
    bool clipped = false;
    Rect clip;
    // A negative scale on the way down mirrors what is drawn (a back arrow made of a forward one).
    bool mirrorX = false;
    bool mirrorY = false;
    float textScale = 1.0f;  // Interface::textScale
};

// Something drawn: a label, an image. Its colour is multiplied by the pressed/disabled tint of a
// button that targets it and by the canvas groups' alpha.
class Graphic : public Behaviour {
public:
    static constexpr unsigned kKind = kGraphicKind;
    Graphic() { AddKinds(kKind); }

    Color color;
    bool raycastTarget = true;

    // Appends this graphic's quads to `out`.
    virtual void AppendDrawItems(const GraphicContext& context, UiDrawList& out) = 0;
    // The colour as drawn: colour x state tint, alpha x `alpha`.
    Color DrawColor(float alpha) const;
    Color StateTint() const { return stateTint_; }
    RectTransform* rectTransform() const { return owner().Get<RectTransform>(); }

private:
    friend class Selectable;
    Color stateTint_;
};

template <class Derived>
class GraphicOf : public Graphic {
public:
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned Passes() const override { return PassesOf<Derived>(*this); }
};

// Horizontal and vertical placement of text (or of children in a layout group) in a rectangle.
enum class Alignment {
    kTopLeft,
    kTop,
    kTopRight,
    kLeft,
    kCenter,
    kRight,
    kBottomLeft,
    kBottom,
    kBottomRight
};

// Text in the game's font (DejaVu Sans, content/fonts/), UTF-8. Rasterised at the shown pixel size
// once per change of what shows (text, size, style, wrap width, scale, and for rich text the
// colour) and cached; the colour of plain text is a tint and never re-rasterises.
class Label : public GraphicOf<Label> {
public:
    std::string text;
    float fontSize = 36.0f;  // layout units
    bool bold = false;
    Alignment alignment = Alignment::kCenter;
    bool wrap = true;         // break lines at the rectangle's width
    bool autoShrink = false;  // shrink down to minFontSize until the text fits the rectangle
    float minFontSize = 10.0f;
    float lineSpacing = 1.0f;  // multiple of the font's line height

    Label() = default;
    Label(std::string t, float size) : text(std::move(t)), fontSize(size) {}
    Label(const Label& o);
    std::unique_ptr<Behaviour> Clone() const override;

    // The text's bitmap for the present rectangle and scale, rasterised when something that shows
    // has changed since the last call. Empty for empty text.
    std::shared_ptr<const Bitmap> Rendered();
    // Size of the rendered text in layout units and the font size finally used (after shrinking).
    Vec2 RenderedSize();
    float UsedFontSize();
    // Size the text takes at fontSize without wrapping, in layout units (for layout groups).
    Vec2 PreferredSize();
    // How often this label has rasterised; and all labels together.
    int RasterCount() const { return rasterCount_; }
    static std::uint64_t TotalRasterCount();

    void AppendDrawItems(const GraphicContext& context, UiDrawList& out) override;

protected:
    bool richText_ = false;

private:
    struct Cache;
    bool Refresh(float pixelsPerUnit, float widthPixels, float heightPixels, float textScale);
    // The interface's text scale, for the calls made outside a drawing pass.
    float TextScale() const;
    std::shared_ptr<Cache> cache_;
    int rasterCount_ = 0;
};

// A label whose text carries tags: <b>..</b>, <color=#RRGGBB>..</color> (also #RRGGBBAA),
// <size=N>..</size> (N layout units). Unknown tags show as written. Text outside colour tags takes
// the label's colour.
class RichLabel : public Label {
public:
    RichLabel() { richText_ = true; }
    RichLabel(std::string t, float size) : Label(std::move(t), size) { richText_ = true; }
    std::unique_ptr<Behaviour> Clone() const override;
};

enum class ImageType { kSimple, kFilled };

// A picture (or, with none, a plain coloured quad). kFilled shows `fillAmount` of it, swept
// clockwise from the top (radial fill).
// The bitmap a graphic last drew its picture at, drawn anew only when the size or the picture
// changes.
class KeptRaster {
public:
    const std::shared_ptr<const Bitmap>& At(Picture& picture, int width, int height);
    int count() const { return count_; }  // rasterisations so far

private:
    std::shared_ptr<const Bitmap> bitmap_;
    int width_ = 0;
    int height_ = 0;
    const Picture* of_ = nullptr;
    int count_ = 0;
};

class Image : public GraphicOf<Image> {
public:
    std::shared_ptr<Picture> picture;
    ImageType type = ImageType::kSimple;
    float fillAmount = 1.0f;
    bool preserveAspect = false;

    Image() = default;
    explicit Image(std::shared_ptr<Picture> p, Color c = {}) : picture(std::move(p)) { color = c; }
    // sizeDelta becomes the picture's own size.
    void SetNativeSize();

    void AppendDrawItems(const GraphicContext& context, UiDrawList& out) override;

private:
    KeptRaster raster_;  // a vector picture, at most its own size
};

// An SVG picture drawn crisp: rendered at the pixel size it is shown at, again only when that size
// changes.
class VectorImage : public GraphicOf<VectorImage> {
public:
    std::shared_ptr<Picture> picture;
    bool preserveAspect = true;
    // When above 0 (and the aspect is not kept) the picture is drawn in nine parts: its corners,
    // this many picture units deep, at the interface's scale; its edges and middle stretched
    // between them. It is then rasterised only as big as it is, not at the size shown: a rounded
    // panel made small is spread over the screen for a fraction of the memory.
    float sliceBorder = 0.0f;

    VectorImage() = default;
    explicit VectorImage(std::shared_ptr<Picture> p) : picture(std::move(p)) {}
    VectorImage(const VectorImage& o);
    void SetNativeSize();
    int RasterCount() const { return raster_.count(); }

    void AppendDrawItems(const GraphicContext& context, UiDrawList& out) override;

private:
    void AppendSliced(const GraphicContext& context, UiDrawItem item, UiDrawList& out);

    KeptRaster raster_;
};

// ---- controls ---------------------------------------------------------------------------------

// What buttons, toggles and input fields share: the interactable flag and the pressed look.
class Selectable : public Behaviour {
public:
    static constexpr unsigned kKind = kSelectableKind;
    Selectable() { AddKinds(kKind); }

    bool interactable = true;
    Ref<Graphic> targetGraphic;  // tinted by the state; empty: the graphic on the same object
    Color normalTint{1.0f, 1.0f, 1.0f, 1.0f};
    Color pressedTint{0.72f, 0.72f, 0.72f, 1.0f};
    Color disabledTint{0.6f, 0.6f, 0.6f, 0.6f};
    // Keyboard and controller focus lands here first while it can be reached (see Interface).
    bool defaultFocus = false;

    // Own flag, every canvas group above allows interaction, and the object is live.
    bool IsInteractable() const;
    // A pointer went down on it and has not been released or turned into a drag.
    bool IsHeld() const { return held_ > 0; }

    void VisitRefs(RefVisitor& visit) override { visit(targetGraphic); }
    void OnDisable() override;

    // ---- called by the Interface ----
    void PointerDown();
    void PointerReleased();  // the press ended without a click (or before the click is delivered)
    virtual void Click() = 0;
    void ApplyTint();

private:
    int held_ = 0;
};

template <class Derived>
class SelectableOf : public Selectable {
public:
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }
    unsigned Passes() const override { return PassesOf<Derived>(*this); }
};

// Press actions run once per click: pointer (or touch) down on the button and released on it.
// Copies of a button keep the actions as they are; add actions after copying a template.
class Button : public SelectableOf<Button> {
public:
    void AddPressAction(std::function<void()> action);
    void ClearPressActions() { actions_.clear(); }
    // Runs the press actions as a click does; does nothing when the button is not interactable.
    void Press();
    // Presses carried out so far (tests).
    int PressCount() const { return presses_; }

    void Click() override { Press(); }

private:
    std::vector<std::function<void()>> actions_;
    int presses_ = 0;
};

// On/off switch. The checkmark object is active exactly while the toggle is on.
class Toggle : public SelectableOf<Toggle> {
public:
    Ref<SceneObject> checkmark;

    bool IsOn() const { return isOn_; }
    // Sets the state; change actions run when it differs.
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void AddChangeAction(std::function<void(bool)> action);
    // Flips as a click does (nothing when not interactable).
    void Press();

    void Click() override { Press(); }
    void OnEnable() override;
    void VisitRefs(RefVisitor& visit) override { visit(targetGraphic, checkmark); }

private:
    void ShowCheckmark();
    bool isOn_ = false;
    std::vector<std::function<void(bool)>> actions_;
};

// The editing keys a focused text field takes in one frame.
struct FieldKeys {
    bool backspace = false;
    bool del = false;  // Delete: the character after the caret
    bool enter = false;
    bool left = false;
    bool right = false;
    bool home = false;
    bool end = false;
    bool word = false;       // Ctrl held: Backspace and Delete take a whole word, arrows jump one
    bool selectAll = false;  // Ctrl+A
    bool Any() const {
        return backspace || del || enter || left || right || home || end || selectAll;
    }
};

// Single-line text entry. A click focuses it; while focused, typed text (engine::Input::TypedText)
// goes in at the caret, which Left, Right, Home and End move; Backspace and Delete remove the
// character before or after it (with Ctrl a whole word); Ctrl+A selects the whole text, which the
// next typing or removal replaces; Enter submits and ends the focus. The text label shows the text
// (dots for a password) with the caret, and the placeholder shows while the text is empty.
class InputField : public SelectableOf<InputField> {
public:
    std::string text;
    Ref<Label> textLabel;
    Ref<Label> placeholder;
    bool password = false;
    int characterLimit = 0;                                      // characters, 0 = no limit
    static constexpr const char* kPasswordDot = "\xE2\x80\xA2";  // U+2022

    bool IsFocused() const { return focused_; }
    void Focus();
    void Unfocus();
    void AddSubmitAction(std::function<void(const std::string&)> action);
    void AddChangeAction(std::function<void(const std::string&)> action);
    // What the text label shows (dots for a password), without the caret.
    std::string DisplayText() const;
    // The caret, in characters from the start (clamped to the text, which code may change).
    int Caret() const;
    void SetCaret(int characters);
    bool AllSelected() const { return allSelected_; }
    // Empties the field (a refused password), caret and selection with it.
    void Clear();

    void Click() override;
    void OnFirstFrame() override { SyncLabels(); }
    void OnFrame() override { SyncLabels(); }
    void OnDisable() override;
    void VisitRefs(RefVisitor& visit) override { visit(targetGraphic, textLabel, placeholder); }

    // ---- called by the Interface while focused ----
    void TakeInput(const std::string& typed, const FieldKeys& keys);
    void TakeInput(const std::string& typed, bool backspace, bool enter) {
        FieldKeys keys;
        keys.backspace = backspace;
        keys.enter = enter;
        TakeInput(typed, keys);
    }

private:
    void SyncLabels();
    bool focused_ = false;
    int caret_ = -1;  // -1: at the end
    bool allSelected_ = false;
    std::vector<std::function<void(const std::string&)>> submitActions_;
    std::vector<std::function<void(const std::string&)>> changeActions_;
};

enum class ScrollMovement {
    kUnrestricted,  // the content goes wherever it is dragged or thrown
    kElastic,       // it may be pulled past its edges and springs back when let go
    kClamped        // it stays within its edges
};

// Moves its content rectangle with the finger, then lets it glide (inertia) and slow down. The
// behaviours on the scroll view's object, the scroll view included and in the order they were
// added, get the drag notifications: begun (once the pointer has moved past the drag threshold),
// moved (at once after begun, then on every movement) and ended.
class ScrollView : public BehaviourOf<ScrollView> {
public:
    static constexpr unsigned kKind = kScrollViewKind;
    ScrollView() { AddKinds(kKind); }

    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // empty: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    ScrollMovement movement = ScrollMovement::kElastic;
    float elasticity = 0.1f;  // seconds to spring back, roughly
    bool inertia = true;
    // Fraction of the velocity kept after one second of gliding.
    float decelerationRate = 0.135f;
    Vec2 velocity;  // layout units per second

    bool IsDragging() const { return dragging_; }
    void StopMovement() { velocity = {}; }

    void OnDragBegun(const DragEvent& e) override;
    void OnDragMoved(const DragEvent& e) override;
    void OnDragEnded(const DragEvent& e) override;
    void OnDisable() override;
    void VisitRefs(RefVisitor& visit) override { visit(content, viewport); }

    // ---- called by the Interface every frame (unscaled time) ----
    void Glide(float dt);

private:
    Vec2 EdgeOffset(Vec2 contentPosition) const;
    bool dragging_ = false;
    Vec2 pointerStart_;
    Vec2 contentStart_;
    Vec2 lastPosition_;
    Vec2 springVelocity_;
};

struct Padding {
    float left = 0.0f;
    float right = 0.0f;
    float top = 0.0f;
    float bottom = 0.0f;
};

// Lays out the active children that have a RectTransform in a row or a column, in sibling order.
// Children are anchored at the group's top-left corner; their size is kept unless the group
// controls it. Applied by the Interface before every layout pass, or by Apply().
class LayoutGroup : public Behaviour {
public:
    static constexpr unsigned kKind = kLayoutGroupKind;
    LayoutGroup() { AddKinds(kKind); }

    float spacing = 0.0f;
    Padding padding;
    Alignment childAlignment = Alignment::kTopLeft;
    bool controlChildWidth = false;   // set the children's widths (see forceExpand)
    bool controlChildHeight = false;  // set the children's heights
    // With control of the main axis: share the free length equally; without, leave sizes.
    // On the cross axis, controlled children always fill the group.
    bool forceExpand = false;
    // Grow or shrink the group itself along its main axis to fit the children.
    bool fitToChildren = false;

    void Apply();

protected:
    virtual bool Horizontal() const = 0;
};

class HorizontalLayout : public LayoutGroup {
public:
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<HorizontalLayout>(*this);
    }

protected:
    bool Horizontal() const override { return true; }
};

class VerticalLayout : public LayoutGroup {
public:
    std::unique_ptr<Behaviour> Clone() const override {
        return std::make_unique<VerticalLayout>(*this);
    }

protected:
    bool Horizontal() const override { return false; }
};

// ---- the interface module ---------------------------------------------------------------------

// Routes input to the interface and builds its draw list. One per engine:
// Interface::Install(engine) sets it as a module and hooks it into the frame
// (FrameHook::kInterface: layout, hit-testing, presses, toggles, input focus, drags and scroll
// gliding). The renderer calls BuildDrawList() after each frame.
class Interface {
public:
    static constexpr float kDragThresholdPixels = 10.0f;

    // Installs the module once and returns it (again on later calls).
    static Interface& Install(Engine& engine);
    explicit Interface(Engine& engine);
    ~Interface();
    Interface(const Interface&) = delete;
    Interface& operator=(const Interface&) = delete;

    // Lays out every canvas and lists its graphics back to front.
    const UiDrawList& BuildDrawList();
    const UiDrawList& DrawList() const { return drawList_; }

    // The top-most raycast target at a screen point, or nullptr.
    Graphic* HitTest(Vec2 screen);
    // True when a raycast target of the interface lies under the point (so game input may ignore
    // presses that land on buttons).
    bool IsOverInterface(Vec2 screen) { return HitTest(screen) != nullptr; }
    InputField* FocusedField() const;
    // The window starts text input (and a phone shows its keyboard) while this is true.
    bool WantsTextInput() const { return FocusedField() != nullptr; }
    void SetFocus(InputField* field);

    // The input step, run by the hook; public for tools that drive frames by hand.
    void ProcessInput();
    // Applies layout groups of every canvas (also done by BuildDrawList and ProcessInput).
    void ApplyLayouts();

    void RegisterCanvas(Canvas& canvas);
    void UnregisterCanvas(Canvas& canvas);

    // ---- keyboard and controller navigation ----
    // A focus moves between the controls that can be pressed right now (live, interactable, on
    // screen and not covered by anything that catches presses): the arrow keys (a controller's
    // d-pad and stick arrive as arrow keys) move it to the nearest control that way, Tab and
    // Shift+Tab step through them in reading order, Enter or Space (a controller's A) presses the
    // focused one. Whenever the focused control cannot be reached any more the focus goes to one
    // marked defaultFocus, else (at the next key) to the first in reading order. A ring shows
    // around it from the first navigation key until the pointer or a touch is used again. A text
    // field takes the typing when the focus moves onto it, and a field that takes the typing (a
    // click on it) becomes the focus.
    static constexpr float kFocusRingPixels = 4.0f;
    // Off while a run is played with the same keys.
    bool navigationEnabled = true;
    // The player's text size (1 to 1.5): every label grows by it as far as its box has room,
    // and never below its own size, so no layout comes apart.
    float textScale = 1.0f;
    Selectable* NavigationFocus() const;
    void SetNavigationFocus(Selectable* selectable);
    bool FocusRingShown() const;
    // The controls navigation can reach now, in reading order (rows top to bottom, left to right).
    std::vector<Selectable*> NavigationTargets();
    // While `claimant` is enabled and its object active, Left and Right are its own (a pager
    // turns pages with them) and do not move the focus; Up, Down and Tab still do. The claim ends
    // with the behaviour.
    void ClaimHorizontalKeys(Behaviour& claimant);

private:
    void Navigate();
    void AppendFocusRing();
    struct State;
    Engine& engine_;
    std::unique_ptr<State> state_;
    UiDrawList drawList_;
};

// ---- builder helpers --------------------------------------------------------------------------

// A root object with a Canvas and a full-screen RectTransform.
SceneObject& CreateCanvas(World& world, std::string name, int sortOrder = 0);
// An object with a RectTransform under `parent` (centred, 100 x 100).
SceneObject& CreateUiObject(World& world, std::string name, SceneObject& parent);

}  // namespace engine
