#pragma once
#include <cstdint>

// 32-bit arithmetic that wraps like the machine's ints, without the undefined
// behaviour of signed overflow (values from hand-edited files can be anything).
inline int32_t plus32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t moins32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t fois32(int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t oppose32(int32_t a) { return moins32(0, a); }
