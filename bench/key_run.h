#pragma once

// What the key benchmarks share: an exercise screen started for a long run, with the scripted generator
// stocked for every draw of it, and the figures of a run of timed keys.
#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

#include "engine/exercise_form.h"
#include "trainer.h"

namespace vexar::bench {

// Opens the level's screen with the longest budget and presses Start. A few draws per target are
// enough, as the screens reject the codes outside their sets.
inline ExerciseForm* startLongRun(test::Trainer& trainer, Level level, int keys) {
    std::mt19937_64 generator(20261220);
    std::uniform_real_distribution<double> draw(0.0, 1.0);
    for (int i = 0; i < keys * 20; ++i) {
        trainer.fake.random.values.push_back(draw(generator));
    }
    trainer.record.surname = QStringLiteral("Иванов");
    trainer.record[level].budget = 546;
    auto* form = trainer.screens.show<ExerciseForm>(screenOf(level));
    form->startButton->click();
    trainer.settle();
    return form;
}

// Prints the median, the 99th percentile and the highest of the times, in microseconds.
inline void printSpread(const char* what, std::vector<double> micros) {
    std::sort(micros.begin(), micros.end());
    const auto at = [&](double share) { return micros[std::size_t(share * double(micros.size() - 1))]; };
    std::printf("%s: median %.1f us, 99th percentile %.1f us, highest %.1f us\n", what, at(0.5), at(0.99),
                micros.back());
}

}  // namespace vexar::bench
