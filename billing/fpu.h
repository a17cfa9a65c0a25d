#pragma once

// The x87 unit does the bill's extended arithmetic. Its precision and rounding are process
// state that a library loaded into the program could change (some set 53-bit precision),
// so the bill sets them itself for as long as it runs: 64-bit significand, round to nearest.
namespace kvz {

#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
#define KVZ_X87 1
#endif

#if defined(KVZ_X87)
// A control word with precision control 11 (64-bit significand) and rounding control 00
// (to nearest), the exception masks left as they are.
constexpr unsigned short extendedControlWord(unsigned short cw)
{
    return static_cast<unsigned short>((cw & ~0x0F00u) | 0x0300u);
}

class ExtendedPrecisionScope {
public:
    ExtendedPrecisionScope()
    {
        __asm__ volatile("fnstcw %0" : "=m"(saved_));
        unsigned short wanted = extendedControlWord(saved_);
        if (wanted != saved_)
            __asm__ volatile("fldcw %0" : : "m"(wanted));
    }
    ~ExtendedPrecisionScope() { __asm__ volatile("fldcw %0" : : "m"(saved_)); }
    ExtendedPrecisionScope(const ExtendedPrecisionScope &) = delete;
    ExtendedPrecisionScope &operator=(const ExtendedPrecisionScope &) = delete;

    static unsigned short controlWord()
    {
        unsigned short cw;
        __asm__ volatile("fnstcw %0" : "=m"(cw));
        return cw;
    }

private:
    unsigned short saved_ = 0;
};
#else
class ExtendedPrecisionScope {
public:
    ExtendedPrecisionScope() = default;
    ExtendedPrecisionScope(const ExtendedPrecisionScope &) = delete;
    ExtendedPrecisionScope &operator=(const ExtendedPrecisionScope &) = delete;
};
#endif

} // namespace kvz

namespace kvz {

// Sets 64-bit precision and round-to-nearest on the x87 unit for the whole process.
inline void setExtendedPrecision()
{
#if defined(KVZ_X87)
    unsigned short cw = extendedControlWord(ExtendedPrecisionScope::controlWord());
    __asm__ volatile("fldcw %0" : : "m"(cw));
#endif
}

} // namespace kvz
