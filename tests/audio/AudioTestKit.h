// Helpers of the audio suite: tone files to play, and a reader that finds what the wave writer heard.
#pragma once
#include <sndfile.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace audiotest {

// A fresh empty folder for the running test.
std::filesystem::path TestDir();

// A sine tone written with libsndfile (format e.g. SF_FORMAT_WAV | SF_FORMAT_PCM_16).
void WriteTone(const std::filesystem::path& file, double seconds, int rate = 44100, int channels = 1,
               int format = SF_FORMAT_WAV | SF_FORMAT_PCM_16, double amplitude = 0.5);

struct Segment {
    double start = 0;   // seconds from the file's start
    double length = 0;  // seconds
    double peak = 0;    // largest absolute sample
};

struct Recording {
    int rate = 0;
    int channels = 0;
    double seconds = 0;
    std::vector<Segment> segments;  // the stretches that are not silent, in order
};

// Reads a written WAV and cuts it into sounding stretches (5 ms blocks; gaps under 20 ms bridged).
Recording Analyze(const std::filesystem::path& file);

bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
void Sleep(std::chrono::milliseconds ms);

}  // namespace audiotest
