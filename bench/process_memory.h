#pragma once

#include <fstream>
#include <string>

// A line of /proc/self/status in kilobytes; 0 where unknown.
inline long statusKilobytes(const std::string &name)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == name) {
            long kilobytes = 0;
            status >> kilobytes;
            return kilobytes;
        }
    }
    return 0;
}

// The process's resident memory (VmRSS) in kilobytes.
inline long residentKilobytes()
{
    return statusKilobytes("VmRSS:");
}

// The most the process has held resident (VmHWM) since it started or since the last
// resetPeakResident(), in kilobytes.
inline long peakResidentKilobytes()
{
    return statusKilobytes("VmHWM:");
}

// Starts the peak again from the memory held now (Linux 4.0 and later).
inline void resetPeakResident()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}
