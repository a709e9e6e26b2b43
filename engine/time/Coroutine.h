#pragma once

// The coroutine library under one name. The browser build's C++ library
// (libc++ 13) still has it only as the Coroutines TS, under <experimental/>;
// its compiler accepts C++20 coroutines against either.
#if __has_include(<coroutine>)
#include <coroutine>
namespace engine::co {
using std::coroutine_handle;
using std::suspend_always;
}  // namespace engine::co
#else
#include <experimental/coroutine>
namespace engine::co {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
}  // namespace engine::co
#endif
