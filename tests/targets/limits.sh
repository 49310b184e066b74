# The limits that every target shares, in seconds (KEY=VALUE lines, read as the target files are).
# A new program in a test's prefix must reach its wine server within this, or the probe finds the server not answering.
TEST_PROBE_LIMIT=45
# After a test, its prefix's wine server ends within this, as it does a few seconds after its last program.
TEST_END_LIMIT=60
# Ending a wine server that does not answer, and making a test's display and prefix.
TEST_KILL_LIMIT=20
TEST_SETUP_LIMIT=60
