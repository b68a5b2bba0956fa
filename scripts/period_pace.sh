# The period's pace, written once: half a second a sweep, as on the PC the
# demonstration was made for. Sourced by run.sh and web.sh; the build reads
# it too (cmake/PeriodPace.cmake), for the page's default and the menu entry.
arcdemo_period_sweep_ms=500
