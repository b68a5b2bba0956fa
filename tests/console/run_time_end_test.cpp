/*
 * Checks how end_program leaves: with an error and a message while an error-handling routine is
 * active, and as a plain end otherwise. Either way the end arrives as a ProgramEnd, which end_of
 * catches and returns.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/console/run_time_fixture.h"

namespace arcdemo::tests {
namespace {

class EndProgram : public RunTimeFixture {};

TEST_F(EndProgram, InsideAnErrorHandlingRoutineIsError19) {
  host.redirect_output();
  state.error_handler_active = true;
  // The message takes its address from the site entered here: 0x1C5A and 0x0287 print as
  // 1C5A:0287.
  run_time.enter_call({0x1C5A, 0x0287});
  const console::ProgramEnd end = end_of([&] { run_time.end_program(); });
  EXPECT_EQ(end.error_code, numeric::error::no_resume);
  EXPECT_EQ(end.exit_status, 255);
  EXPECT_EQ(host.output(),
            "\r\nEnd reached inside an error-handling routine in module ARCDEMO  at address "
            "1C5A:0287\r\n");
}

TEST_F(EndProgram, ClearsTheErrorCodeAndLeavesWithTheHeldStatus) {
  state.error_code = 5;
  const console::ProgramEnd end = end_of([&] { run_time.end_program(); });
  EXPECT_EQ(end.error_code, 0);
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_EQ(host.output(), "");
}

}  // namespace
}  // namespace arcdemo::tests
