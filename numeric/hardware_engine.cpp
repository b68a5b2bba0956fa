#include "numeric/hardware_engine.h"

#include <cmath>
#include <cstring>

namespace arcdemo::numeric {

#if defined(__x86_64__) || defined(__i386__)

namespace {

static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64);

long double to_native(Extended value) {
  long double native = 0.0L;
  std::memcpy(&native, &value.significand, 8);
  std::memcpy(reinterpret_cast<unsigned char*>(&native) + 8, &value.sign_exponent, 2);
  return native;
}

Extended from_native(long double native) {
  Extended value;
  std::memcpy(&value.significand, &native, 8);
  std::memcpy(&value.sign_exponent, reinterpret_cast<const unsigned char*>(&native) + 8, 2);
  return value;
}

std::uint16_t read_hardware_control_word() {
  std::uint16_t word = 0;
  asm volatile("fnstcw %0" : "=m"(word));
  return word;
}

void load_hardware_control_word(std::uint16_t word) { asm volatile("fldcw %0" : : "m"(word)); }

// 32-bit x86 returns float and double in the x87's st(0): whoever returns a
// denormal float or double there raises the unit's denormal flag in loading
// it, the engine's own store_single and store_double included. There the
// flags are collected around each of the engine's instructions, and what
// else runs on the unit in between does not count.
#ifdef __i386__
constexpr bool flags_per_operation = true;
#else
constexpr bool flags_per_operation = false;
#endif

// The unit runs with every exception masked and the flags are read after the
// operations: an unmasked x87 exception would strike as a processor trap at
// the next instruction, far from the operation that caused it. The control
// word that the program sees keeps its own mask bits.
class HardwareEngine final : public Engine {
 public:
  HardwareEngine() : host_control_word_(read_hardware_control_word()) {}
  ~HardwareEngine() override { load_hardware_control_word(host_control_word_); }
  void shut_down() override { load_hardware_control_word(host_control_word_); }

  void reset(std::uint16_t control_word) override {
    asm volatile("fninit");
    pending_flags_ = 0;
    set_control_word(control_word);
  }
  std::uint16_t control_word() const override { return control_word_; }
  // Read back from the unit. Its mask bits are all set on purpose, and the
  // reserved bit 6 always reads as 1.
  bool control_word_in_effect() const override {
    return (read_hardware_control_word() & ~0x007Fu) == (control_word_ & ~0x007Fu);
  }
  void set_control_word(std::uint16_t control_word) override {
    control_word_ = control_word;
    load_hardware_control_word(static_cast<std::uint16_t>(control_word | 0x003F));
  }
  unsigned take_flags() override {
    if constexpr (flags_per_operation) {
      const unsigned flags = pending_flags_;
      pending_flags_ = 0;
      return flags;
    }
    std::uint16_t status = 0;
    asm volatile("fnstsw %0" : "=a"(status));
    // Clearing is slow and most operations raise nothing. With every
    // exception masked in the unit, no flag set means nothing to clear.
    if ((status & 0x3Fu) != 0) asm volatile("fnclex");
    unsigned flags = (status & 0x3Fu) | pending_flags_;
    pending_flags_ = 0;
    return flags;
  }

  Extended widen(Single value) override {
    volatile Single in = value;
    long double out = 0.0L;
    begin_operation();
    asm volatile("flds %1" : "=t"(out) : "m"(in));
    end_operation();
    return from_native(out);
  }
  Extended from_double(double value) override {
    volatile double in = value;
    long double out = 0.0L;
    begin_operation();
    asm volatile("fldl %1" : "=t"(out) : "m"(in));
    end_operation();
    return from_native(out);
  }
  Extended from_integer(std::int32_t value) override {
    volatile std::int32_t in = value;
    long double out = 0.0L;
    begin_operation();
    asm volatile("fildl %1" : "=t"(out) : "m"(in));
    end_operation();
    return from_native(out);
  }

  Extended add(Extended a, Extended b) override {
    long double r = 0.0L;
    begin_operation();
    asm volatile("faddp" : "=t"(r) : "0"(to_native(a)), "u"(to_native(b)) : "st(1)");
    end_operation();
    return from_native(r);
  }
  Extended subtract(Extended a, Extended b) override {
    // a is st(0), b is st(1). The assembler's fsubp (opcode DE E1, which the
    // Intel manuals call FSUBRP) stores st(0) - st(1) into st(1) and pops;
    // its fsubrp would give b - a.
    long double r = 0.0L;
    begin_operation();
    asm volatile("fsubp" : "=t"(r) : "0"(to_native(a)), "u"(to_native(b)) : "st(1)");
    end_operation();
    return from_native(r);
  }
  Extended multiply(Extended a, Extended b) override {
    long double r = 0.0L;
    begin_operation();
    asm volatile("fmulp" : "=t"(r) : "0"(to_native(a)), "u"(to_native(b)) : "st(1)");
    end_operation();
    return from_native(r);
  }
  Extended divide(Extended a, Extended b) override {
    // As in subtract: fdivp (DE F1) stores st(0) / st(1) into st(1) and pops.
    long double r = 0.0L;
    begin_operation();
    asm volatile("fdivp" : "=t"(r) : "0"(to_native(a)), "u"(to_native(b)) : "st(1)");
    end_operation();
    return from_native(r);
  }
  Extended negate(Extended a) override {
    long double r = 0.0L;
    begin_operation();
    asm volatile("fchs" : "=t"(r) : "0"(to_native(a)));
    end_operation();
    return from_native(r);
  }
  // One FUCOMI: the NaN test and the order in one instruction, whose flags
  // (a denormal operand's) do not depend on how the compiler would compare.
  Comparison compare(Extended a, Extended b) override {
    bool unordered = false;
    bool below = false;
    bool above = false;
    begin_operation();
    asm volatile("fucomi %%st(1), %%st"
                 : "=@ccp"(unordered), "=@ccb"(below), "=@cca"(above)
                 : "t"(to_native(a)), "u"(to_native(b)));
    end_operation();
    if (unordered) {
      pending_flags_ |= flag_invalid;  // FCOM: every NaN operand is invalid
      return Comparison::unordered;
    }
    if (below) return Comparison::less;
    if (above) return Comparison::greater;
    return Comparison::equal;
  }
  Extended round_to_integral(Extended a) override {
    long double r = 0.0L;
    begin_operation();
    asm volatile("frndint" : "=t"(r) : "0"(to_native(a)));
    end_operation();
    return from_native(r);
  }

  Single store_single(Extended a) override {
    Single out = 0.0F;
    begin_operation();
    asm volatile("fstps %0" : "=m"(out) : "t"(to_native(a)) : "st");
    end_operation();
    return out;
  }
  double store_double(Extended a) override {
    double out = 0.0;
    begin_operation();
    asm volatile("fstpl %0" : "=m"(out) : "t"(to_native(a)) : "st");
    end_operation();
    return out;
  }
  std::int16_t store_int16(Extended a) override {
    std::int16_t out = 0;
    begin_operation();
    asm volatile("fistps %0" : "=m"(out) : "t"(to_native(a)) : "st");
    end_operation();
    return out;
  }
  std::int32_t store_int32(Extended a) override {
    std::int32_t out = 0;
    begin_operation();
    asm volatile("fistpl %0" : "=m"(out) : "t"(to_native(a)) : "st");
    end_operation();
    return out;
  }

 private:
  void begin_operation() {
    if constexpr (flags_per_operation) asm volatile("fnclex");
  }
  // After the operation's result has left the unit and before anything
  // else loads it.
  void end_operation() {
    if constexpr (flags_per_operation) {
      std::uint16_t status = 0;
      asm volatile("fnstsw %0" : "=a"(status) : : "memory");
      pending_flags_ |= status & 0x3Fu;
    }
  }

  std::uint16_t host_control_word_;
  std::uint16_t control_word_ = 0x037F;
  unsigned pending_flags_ = 0;
};

}  // namespace

bool hardware_engine_available() { return true; }
std::unique_ptr<Engine> make_hardware_engine() { return std::make_unique<HardwareEngine>(); }

#else

bool hardware_engine_available() { return false; }
std::unique_ptr<Engine> make_hardware_engine() { return nullptr; }

#endif

}  // namespace arcdemo::numeric
