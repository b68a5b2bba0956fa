# The period's pace (ARCDEMO_PERIOD_SWEEP_MS), from the one line that the
# scripts source as well.
file(STRINGS ${PROJECT_SOURCE_DIR}/scripts/period_pace.sh arcdemo_period_line
  REGEX "^arcdemo_period_sweep_ms=[0-9]+$")
if(NOT arcdemo_period_line)
  message(FATAL_ERROR "scripts/period_pace.sh gives no arcdemo_period_sweep_ms=N")
endif()
string(REGEX REPLACE "^arcdemo_period_sweep_ms=" "" ARCDEMO_PERIOD_SWEEP_MS "${arcdemo_period_line}")
