#include "world/level_generator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine.h"
#include "platform/render.h"
#include "shared/level_run.h"
#include "shared/pref_keys.h"
#include "shared/report_figures.h"

namespace game {

LevelManager* LevelManager::Instance(engine::Engine& engine) {
    return engine.instance<LevelManager>();
}

// ---- placeholders -----------------------------------------------------------------------------

void PieceSpawner::Spawn() {
    LevelManager* level = LevelManager::Instance(engine());
    if (!level) return;
    const int n = static_cast<int>(level->TemplatesOf(type).size());
    const int v = engine().random().Range(0, n);
    currentPiece = level->GetPiece(type, v);
    if (!currentPiece) return;  // a kind with no templates: the placeholder stays empty
    currentPiece->owner().SetActive(true);
    currentPiece->owner().SetParent(&owner(), false);
}

void PieceSpawner::DeSpawn() {
    if (!currentPiece) return;
    currentPiece->owner().SetActive(false);
    // Back in the pool, so that a placeholder never gathers pieces it no longer holds.
    if (LevelManager* level = LevelManager::Instance(engine()); level && level->pool)
        currentPiece->owner().SetParent(level->pool.get(), false);
}

// ---- segments ---------------------------------------------------------------------------------

void Segment::OnCreate() {
    pieces.clear();
    for (PieceSpawner* spawner : owner().GetAllInChildren<PieceSpawner>(false))
        pieces.emplace_back(spawner);
    // Placeholder meshes help while designing; the level decides whether they show at run time.
    const bool show =
        LevelManager::Instance(engine()) ? LevelManager::Instance(engine())->SHOW_COLLIDER : true;
    for (auto& spawner : pieces)
        for (engine::MeshRenderer* mesh :
             spawner->owner().GetAllInChildren<engine::MeshRenderer>(false))
            mesh->visible = show;
}

void Segment::Spawn() {
    owner().SetActive(true);
    for (auto& spawner : pieces)
        if (spawner) spawner->Spawn();
}

void Segment::DeSpawn() {
    owner().SetActive(false);
    for (auto& spawner : pieces)
        if (spawner) spawner->DeSpawn();
}

// ---- the generator ----------------------------------------------------------------------------

void LevelManager::VisitRefs(engine::RefVisitor& visit) {
    visit(cameraContainer, pool, ramps, longblocks, jumps, slides, shortblocks, tallblocks,
          wideblocks, chargers, coins, availableSegments, availableTransitions, segments, pieces);
}

std::vector<engine::Ref<Piece>>& LevelManager::TemplatesOf(PieceType pt) {
    switch (pt) {
        case PieceType::ramp:
            return ramps;
        case PieceType::longblock:
            return longblocks;
        case PieceType::jump:
            return jumps;
        case PieceType::slide:
            return slides;
        case PieceType::shortblock:
            return shortblocks;
        case PieceType::tallblock:
            return tallblocks;
        case PieceType::wideblock:
            return wideblocks;
        case PieceType::charger:
            return chargers;
        case PieceType::coin:
            return coins;
        case PieceType::none:
            break;
    }
    none_.clear();
    return none_;
}

void LevelManager::OnCreate() {
    engine().SetInstance(*this);
    if (!cameraContainer) cameraContainer = world().FindWithTag("MainCamera");
    currentSpawnZ = 0;
    FillPools();
}

int LevelManager::PoolCopies(double meanUses) {
    return static_cast<int>(std::ceil(meanUses + 4.0 * std::sqrt(meanUses))) + 2;
}

void LevelManager::FillPools() {
    constexpr int kLive = MAX_SEGMENTS_ON_SCREEN + 1;
    if (!pool) {
        pool = &world().Create("Pool", &owner());
        pool->SetActive(false);
    }
    // Regular segments share the track; transitions take at most every other place on it.
    const int regular = static_cast<int>(availableSegments.size());
    const int transitions = static_cast<int>(availableTransitions.size());
    const int regularCopies = regular ? PoolCopies(static_cast<double>(kLive) / regular) : 0;
    const int transitionCopies = kLive / 2 + INITIAL_TRANITION_SEGMENTS;

    // A kind's placeholders on the live track: as many per segment as the regular templates
    // have on average, or as a transition has if that is more; each draws one of the variants.
    constexpr size_t kKinds = static_cast<size_t>(PieceType::coin) + 1;
    auto countKinds = [](const Segment& t) {
        std::array<double, kKinds> counts{};
        for (const PieceSpawner* spawner : t.owner().GetAllInChildren<PieceSpawner>(true))
            if (spawner->type != PieceType::none) counts[static_cast<size_t>(spawner->type)] += 1;
        return counts;
    };
    std::array<double, kKinds> perSegment{};
    for (const auto& t : availableSegments) {
        if (!t) continue;
        const auto counts = countKinds(*t);
        for (size_t k = 0; k < kKinds; ++k) perSegment[k] += counts[k] / regular;
    }
    for (const auto& t : availableTransitions) {
        if (!t) continue;
        const auto counts = countKinds(*t);
        for (size_t k = 0; k < kKinds; ++k) perSegment[k] = std::max(perSegment[k], counts[k]);
    }

    segments.reserve(segments.size() +
                     static_cast<size_t>(regular * regularCopies + transitions * transitionCopies));
    for (int id = 0; id < regular; ++id)
        for (int i = 0; i < regularCopies; ++i) CopySegment(id, false);
    for (int id = 0; id < transitions; ++id)
        for (int i = 0; i < transitionCopies; ++i) CopySegment(id, true);
    // Segments stay under the manager once placed; a placeholder holds one piece at a time.
    owner().ReserveChildren(static_cast<int>(segments.size()) + 1);
    for (const auto& s : segments)
        for (const auto& spawner : s->pieces)
            if (spawner) spawner->owner().ReserveChildren(1);
    for (size_t k = 0; k < kKinds; ++k) {
        const auto type = static_cast<PieceType>(k);
        const int variants = static_cast<int>(TemplatesOf(type).size());
        if (variants == 0 || perSegment[k] <= 0.0) continue;
        const int copies = PoolCopies(kLive * perSegment[k] / variants);
        pieces.reserve(pieces.size() + static_cast<size_t>(variants * copies));
        for (int v = 0; v < variants; ++v)
            for (int i = 0; i < copies; ++i) CopyPiece(type, v);
    }
}

engine::SceneObject& LevelManager::MakeCopy(const engine::SceneObject& original) {
    // Switching a copy on draws random numbers (coin groups choose their coins): the run must
    // draw the same ones as if the copy had only been made.
    const engine::Random saved = engine().random();
    engine::SceneObject& copy = world().Instantiate(original);
    // On and off once, so that its behaviours are created now. Parts that start hidden (the
    // coins of a group) are switched on and off the same way.
    struct Waker {
        static void Wake(engine::SceneObject& o) {
            const bool was = o.ActiveSelf();
            o.SetActive(true);
            for (int i = 0; i < o.ChildCount(); ++i)
                if (engine::SceneObject* c = o.Child(i)) Wake(*c);
            o.SetActive(was);
        }
    };
    Waker::Wake(copy);
    copy.SetActive(false);  // copies wait switched off, whatever their template was
    engine().random() = saved;
    return copy;
}

int LevelManager::LevelId() const {
    const LevelRun* run = LevelRun::Of(engine());
    return run ? run->LevelId() : 0;
}

bool LevelManager::OnHomeLevel() const {
    return LevelId() == 4;
}

void LevelManager::OnFirstFrame() {
    for (int i = 0; i < INITIAL_SEGMENTS; ++i) {
        if (i < INITIAL_TRANITION_SEGMENTS) {
            SpawnTransition();
        } else {
            GenerateSegment();
            if (transitionDue_) {
                transitionDue_ = false;
                SpawnTransition();
            }
        }
    }
}

void LevelManager::OnFrame() {
    const float cameraZ = cameraContainer ? cameraContainer->transform.Position().z : 0.0f;
    // One segment per frame: a transition that follows a segment is laid in the next frame, so
    // that no frame switches on two segments with all their pieces (the track is the same).
    if (transitionDue_) {
        transitionDue_ = false;
        SpawnTransition();
    } else if (static_cast<float>(currentSpawnZ) - cameraZ < DISTANCE_BEFORE_SPAWN) {
        GenerateSegment();
    }
    if (amountOfActiveSegments >= MAX_SEGMENTS_ON_SCREEN) {
        if (Segment* oldest = segments[static_cast<size_t>(amountOfActiveSegments - 1)].get())
            oldest->DeSpawn();
        --amountOfActiveSegments;
    }
}

void LevelManager::GenerateSegment() {
    SpawnSegment();
    const float f = engine().random().Value();
    if (f < static_cast<float>(continuousSegments) * 0.25f) {
        continuousSegments = 0;
        if (track_rules::TransitionsBetweenSegments(OnHomeLevel())) {
            transitionDue_ = true;
        } else {
            continuousSegments = 1;
        }
    } else {
        ++continuousSegments;
    }
}

void LevelManager::SpawnSegment() {
    std::vector<int>& candidates = spawnCandidates_;
    candidates.clear();
    for (size_t i = 0; i < availableSegments.size(); ++i) {
        const Segment* t = availableSegments[i].get();
        if (t && track_rules::Continues({y1, y2, y3}, t->Begin()))
            candidates.push_back(static_cast<int>(i));
    }
    int id = track_rules::kFallbackSegment;
    if (!candidates.empty())
        id = candidates[static_cast<size_t>(
            engine().random().Range(0, static_cast<int>(candidates.size())))];
    if (Segment* s = GetSegment(id, false)) Place(*s);
}

void LevelManager::SpawnTransition() {
    const bool home = OnHomeLevel();
    const bool revival = home && prefkeys::HasRunToContinue(engine().prefs());
    const int id = track_rules::TransitionTemplate(home, revival);
    if (Segment* s = GetSegment(id, true)) Place(*s);
}

void LevelManager::Place(Segment& s) {
    y1 = s.endY1;
    y2 = s.endY2;
    y3 = s.endY3;
    s.owner().SetParent(&owner(), true);
    s.owner().transform.localPosition = {0.0f, 0.0f, static_cast<float>(currentSpawnZ)};
    currentSpawnZ += s.length;
    ++amountOfActiveSegments;
    ++segmentsPlaced_;
    ReportFigures::Count(engine(), "segmentsPlaced");
    s.Spawn();
}

Segment* LevelManager::GetSegment(int id, bool transitionFlag) {
    for (size_t i = 0; i < segments.size(); ++i) {
        Segment* s = segments[i].get();
        if (s && s->SegId == id && s->transition == transitionFlag && !s->owner().ActiveSelf()) {
            engine::Ref<Segment> found = segments[i];
            segments.erase(segments.begin() + static_cast<long>(i));
            segments.insert(segments.begin(), found);
            return s;
        }
    }
    // The pool ran dry (see FillPools): one more copy, placed first like the one taken.
    Segment* s = CopySegment(id, transitionFlag);
    if (!s) return nullptr;
    std::rotate(segments.begin(), segments.end() - 1, segments.end());
    return s;
}

Segment* LevelManager::CopySegment(int id, bool transitionFlag) {
    auto& templates = transitionFlag ? availableTransitions : availableSegments;
    if (id < 0 || id >= static_cast<int>(templates.size()) || !templates[static_cast<size_t>(id)])
        return nullptr;
    engine::SceneObject& copy = MakeCopy(templates[static_cast<size_t>(id)]->owner());
    // Waiting in the pool where the template stands, as if it had stayed a scene root.
    if (pool) copy.SetParent(pool.get(), true);
    Segment* s = copy.Get<Segment>();
    if (!s) return nullptr;
    s->SegId = id;
    s->transition = transitionFlag;
    segments.emplace_back(s);
    return s;
}

Piece* LevelManager::GetPiece(PieceType pt, int visualIndex) {
    for (auto& ref : pieces) {
        Piece* p = ref.get();
        if (p && p->type == pt && p->visualIndex == visualIndex && !p->owner().ActiveSelf())
            return p;
    }
    return CopyPiece(pt, visualIndex);  // the pool ran dry (see FillPools)
}

Piece* LevelManager::CopyPiece(PieceType pt, int visualIndex) {
    auto& templates = TemplatesOf(pt);
    if (visualIndex < 0 || visualIndex >= static_cast<int>(templates.size()) ||
        !templates[static_cast<size_t>(visualIndex)])
        return nullptr;
    engine::SceneObject& copy = MakeCopy(templates[static_cast<size_t>(visualIndex)]->owner());
    // Local values kept: a placeholder takes it with them.
    if (pool) copy.SetParent(pool.get(), false);
    Piece* p = copy.Get<Piece>();
    if (p) pieces.emplace_back(p);
    return p;
}

}  // namespace game
