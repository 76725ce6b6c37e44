// Contracts that must hold, each with the sentence that says what went wrong:
//
//   ENGINE_ASSERT(index < count_, "a child index past the last child");
//
// A broken contract calls the assertion hook with the sentence, the condition's text, the file
// and the line. The default hook prints them to stderr and stops the program; a test sets its
// own (one that throws) to see a contract refused without the process ending. The hook is
// process-wide on purpose: a contract is broken by code, not by an engine, and the report must
// reach whoever runs the program whichever engine noticed.
//
// Assertions are compiled into development, test and sanitizer builds (GAME_ASSERTIONS=1, the
// default) and left out of the release packages (GAME_ASSERTIONS=0), where nothing is evaluated.
#pragma once

#ifndef GAME_ASSERTIONS
#define GAME_ASSERTIONS 1
#endif

namespace engine {

using AssertHook = void (*)(const char* sentence, const char* condition, const char* file,
                            int line);

// Sets the hook (null: the default one); returns the one set before.
AssertHook SetAssertHook(AssertHook hook);
// Calls the hook; if the hook returns, stops the program (a contract cannot be carried on past).
[[noreturn]] void AssertFailed(const char* sentence, const char* condition, const char* file,
                               int line);

}  // namespace engine

#if GAME_ASSERTIONS
#define ENGINE_ASSERT(condition, sentence) \
    ((condition) ? static_cast<void>(0)    \
                 : ::engine::AssertFailed(sentence, #condition, __FILE__, __LINE__))
#else
#define ENGINE_ASSERT(condition, sentence) static_cast<void>(0)
#endif
