// The levels of the verb setting: a log line with a level shows when verb is
// at that level or above; lines without one (banners, warnings, error
// reports) show at every verbosity.
#pragma once

constexpr int kVerbFiles = 10;    // every file tqmc and tqsmo open; the gradation's factor
constexpr int kVerbPhases = 20;   // the phases of a run: size bounds, SMO, MESH, the repair passes
constexpr int kVerbDetails = 30;  // tqg's files and settings lines; the details of a phase
constexpr int kVerbCurves = 50;   // per curve and per pass: edge counts, crossings, nodes moved;
                                  // tqg's lists of isolated and end points
constexpr int kVerbRecord = 70;   // tqg's whole settings record
constexpr int kVerbAll = 100;     // everything: the settings record of tqmc and tqsmo, tqg's echo
                                  // of the data file, tqmc's per-point warnings
