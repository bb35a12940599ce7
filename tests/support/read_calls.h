// How many read system calls the process has made (syscr of /proc/self/io):
// what a test counts to see a file read, or not read, by one step.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>

inline long ReadCallsSoFar() {
    std::ifstream io("/proc/self/io");
    std::string name;
    long value = 0;
    while (io >> name >> value)
        if (name == "syscr:") return value;
    ADD_FAILURE() << "no syscr in /proc/self/io";
    return 0;
}

// The read calls `step` makes, less what the counting costs itself.
template <typename Step>
long ReadCallsOf(Step step) {
    const long before = ReadCallsSoFar();
    const long counting = ReadCallsSoFar() - before;
    const long start = ReadCallsSoFar();
    step();
    return ReadCallsSoFar() - start - counting;
}
