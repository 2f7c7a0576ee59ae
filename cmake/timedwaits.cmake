# A test waits for a condition, however long a loaded machine takes, never for a time of its
# own: CTest's limit bounds it. testsupport.h has the unbounded waits; the build refuses a test
# whose text (with the test headers it includes) holds one of Qt's or the standard library's
# waits that give up after a time:
# - QTRY_* and qWaitFor*;
# - any call, or naming after "::", of wait, wait_for or wait_until, whatever it is called on:
#   which object a call reaches is not known from the text (a QSignalSpy waits five seconds
#   when given no time), and none of these is needed where waitUntil serves;
# - a QProcess or socket waitFor...() given nothing (30 seconds) or anything but -1;
# - QDeadlineTimer.
# Also read by tests/harness, which tries it on fixtures.

# nelbo_timed_wait(<text> <result>): the first timed wait in the text, or nothing.
function(nelbo_timed_wait text result)
  set(name "wait(_for|_until)?")
  set(forms
    "QTRY_[A-Z_]+"
    "qWaitFor[A-Za-z]*\\("
    "(^|[^A-Za-z0-9_])${name}[ \t\n]*\\("
    "::[ \t\n]*${name}([^A-Za-z0-9_]|$)"
    "waitFor[A-Z][A-Za-z]*\\([ \t\n]*\\)"
    "waitFor[A-Z][A-Za-z]*\\([ \t\n]*([^- \t\n]|-[^1]|-1[ \t\n]*[^ \t\n)])"
    "QDeadlineTimer")
  list(JOIN forms "|" any)
  string(REGEX MATCH "${any}" found "${text}")
  string(REGEX REPLACE "^[^A-Za-z_]+" "" found "${found}")
  set(${result} "${found}" PARENT_SCOPE)
endfunction()
