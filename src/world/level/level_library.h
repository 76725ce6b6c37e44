// What building a level made that the next build of the same file can use again: the file's
// data as read and checked, and its meshes. A revival loads the level scene again; with the
// library that load reads and checks nothing and builds no mesh, and the renderer keeps what it
// uploaded, because the meshes it drew are the ones the new scene draws. An engine module of the
// game's make-up; it holds the level built last only, so a launch that visits every level keeps
// one level's meshes, not four.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/mesh.h"
#include "world/level/level_data.h"

namespace engine {
class Engine;
}

namespace game::level {

// The meshes of one level's build, in the order the build asked for them. The builder is
// deterministic, so a build of the same data asks for the same meshes in the same order: the
// first build records them, later ones replay them.
class MeshMemo {
public:
    // The next mesh of the build; `make` (returning a SharedMesh, null for none) runs only while
    // recording, or when a replay asks for more than was recorded.
    template <class Make>
    engine::SharedMesh Next(Make&& make) {
        if (replaying_ && cursor_ < sequence_.size()) return sequence_[cursor_++];
        engine::SharedMesh mesh = make();
        if (!replaying_) sequence_.push_back(mesh);
        return mesh;
    }
    // A mesh by name, shared by every use within a build and across builds.
    template <class Make>
    engine::SharedMesh Named(const std::string& name, Make&& make) {
        const auto found = named_.find(name);
        if (found != named_.end()) return found->second;
        engine::SharedMesh mesh = make();
        named_.emplace(name, mesh);
        return mesh;
    }
    // A build begins: it replays what a finished build recorded, if one did.
    void BeginBuild() {
        replaying_ = complete_;
        cursor_ = 0;
    }
    // The build ended whole: its record stands for the next.
    void EndBuild() { complete_ = true; }
    size_t size() const { return sequence_.size() + named_.size(); }

private:
    std::vector<engine::SharedMesh> sequence_;
    std::map<std::string, engine::SharedMesh> named_;
    size_t cursor_ = 0;
    bool replaying_ = false;
    bool complete_ = false;
};

class LevelLibrary {
public:
    struct Entry {
        std::string file;  // as messages name it
        std::string text;  // the file's text the data was read from
        LevelData data;    // read and passed by the check
        MeshMemo meshes;
        bool obstacleMarks = false;  // the access setting the meshes were made with
    };

    // The engine's library, or null in an engine made without one (tests that build levels from
    // data of their own).
    static LevelLibrary* Of(engine::Engine& engine);

    // The entry of `file` if its text is `text`; null when it was not the level built last or the
    // file changed since.
    Entry* Find(const std::string& file, const std::string& text);
    // Keeps `data` for `file` (read from `text`) in place of whatever level was kept.
    Entry& Keep(std::string file, std::string text, LevelData data);

private:
    std::unique_ptr<Entry> last_;
};

}  // namespace game::level
