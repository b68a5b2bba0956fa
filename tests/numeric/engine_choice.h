#pragma once
// The two arithmetic engines, as a test parameter: tests that hold for both
// run once on each.

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "numeric/engine.h"
#include "numeric/hardware_engine.h"
#include "numeric/software_engine.h"

namespace arcdemo::numeric::testing {

struct EngineChoice {
  const char* name = "";
  std::unique_ptr<Engine> (*make)() = nullptr;
};

inline void PrintTo(const EngineChoice& choice, std::ostream* out) { *out << choice.name; }

inline const EngineChoice hardware_choice{"x87", &make_hardware_engine};
inline const EngineChoice software_choice{"software", &make_software_engine};

inline auto each_engine() { return ::testing::Values(hardware_choice, software_choice); }

inline std::string engine_name(const ::testing::TestParamInfo<EngineChoice>& param) {
  return param.param.name;
}

}  // namespace arcdemo::numeric::testing
