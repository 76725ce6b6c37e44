#include "world/level_generator.h"

#include "platform/engine.h"
#include "platform/render.h"
#include "run/game_manager.h"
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
    if (currentPiece) currentPiece->owner().SetActive(false);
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
    visit(cameraContainer, ramps, longblocks, jumps, slides, shortblocks, tallblocks, wideblocks,
          chargers, coins, availableSegments, availableTransitions, segments, pieces);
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
}

int LevelManager::LevelId() const {
    return GameManager::Instance(engine()) ? GameManager::Instance(engine())->levelID : 0;
}

bool LevelManager::OnHomeLevel() const {
    return LevelId() == 4;
}

void LevelManager::OnFirstFrame() {
    for (int i = 0; i < INITIAL_SEGMENTS; ++i) {
        if (i < INITIAL_TRANITION_SEGMENTS)
            SpawnTransition();
        else
            GenerateSegment();
    }
}

void LevelManager::OnFrame() {
    const float cameraZ = cameraContainer ? cameraContainer->transform.Position().z : 0.0f;
    if (static_cast<float>(currentSpawnZ) - cameraZ < DISTANCE_BEFORE_SPAWN) GenerateSegment();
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
            SpawnTransition();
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
    const bool revival = home && engine().prefs().GetInt(prefkeys::kRevival) > 0;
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
    auto& templates = transitionFlag ? availableTransitions : availableSegments;
    if (id < 0 || id >= static_cast<int>(templates.size()) || !templates[static_cast<size_t>(id)])
        return nullptr;
    engine::SceneObject& copy = world().Instantiate(templates[static_cast<size_t>(id)]->owner());
    Segment* s = copy.Get<Segment>();
    if (!s) return nullptr;
    s->SegId = id;
    s->transition = transitionFlag;
    segments.insert(segments.begin(), engine::Ref<Segment>(s));
    return s;
}

Piece* LevelManager::GetPiece(PieceType pt, int visualIndex) {
    for (auto& ref : pieces) {
        Piece* p = ref.get();
        if (p && p->type == pt && p->visualIndex == visualIndex && !p->owner().ActiveSelf())
            return p;
    }
    auto& templates = TemplatesOf(pt);
    if (visualIndex < 0 || visualIndex >= static_cast<int>(templates.size()) ||
        !templates[static_cast<size_t>(visualIndex)])
        return nullptr;
    engine::SceneObject& copy =
        world().Instantiate(templates[static_cast<size_t>(visualIndex)]->owner());
    Piece* p = copy.Get<Piece>();
    if (p) pieces.emplace_back(p);
    return p;
}

}  // namespace game
