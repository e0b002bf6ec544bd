#pragma once
// The browser toolchain's C++ library only ships the pre-standard coroutine header,
// so everything outside the backends includes coroutines through here.
#if __has_include(<coroutine>) && !defined(GRUMKIN_EXPERIMENTAL_COROUTINES)
#include <coroutine>
namespace grumkin::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace grumkin::coro
#else
#include <experimental/coroutine>
namespace grumkin::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace grumkin::coro
#endif
