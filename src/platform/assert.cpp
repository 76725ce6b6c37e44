#include "platform/assert.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {

void PrintAndStop(const char* sentence, const char* condition, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: broken contract: %s (%s)\n", file, line, sentence, condition);
    std::fflush(stderr);
    std::abort();
}

// Process-wide: see the top of assert.h.
std::atomic<AssertHook> g_hook{nullptr};

}  // namespace

AssertHook SetAssertHook(AssertHook hook) {
    return g_hook.exchange(hook);
}

void AssertFailed(const char* sentence, const char* condition, const char* file, int line) {
    const AssertHook hook = g_hook.load();
    (hook ? hook : PrintAndStop)(sentence, condition, file, line);
    std::abort();
}

}  // namespace engine
