#pragma once

#include <fstream>
#include <string>

// The process's resident memory (VmRSS of /proc/self/status) in kilobytes; 0 where unknown.
inline long residentKilobytes()
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == "VmRSS:") {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}
