// The standard's coroutine types. The browser build's library (clang 14's libc++) has them only
// in <experimental/coroutine>, where the compiler also looks for them; the names the engine uses
// are brought into std from there.
#pragma once

#if __has_include(<coroutine>)
#include <coroutine>
#else
#include <experimental/coroutine>
namespace std {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace std
#endif
