# What tests/mutation.py guards in this tree, run as `tests/mutation.py BUILD_DIR THIS_TREE`.
GUARDS = [Guard(["reader/Reader.cpp"], THROWS, "reader/reader_test", ["reader/reader_test.cpp"])]
EQUIVALENT = {
    **moved_either_way("reader/Reader.cpp", "7", "int start = >>7<<;",
                       "the start is overwritten before it is read"),
}
