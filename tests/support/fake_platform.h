#pragma once

#include <QDateTime>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>

#include "platform/platform.h"

namespace vexar::test {

// The platform edge as tests see it: what was played, printed and clicked is recorded, the time of
// day and the random numbers are scripted. The keyboard layouts are the real ones.
class FakeSounds : public Sounds {
  public:
    void play(const QString& name) override { played << name; }
    QStringList played;
};

class FakeMedia : public MediaCommands {
  public:
    void execute(const QByteArray& command) override { commands << command; }
    void prepare(const QStringList& fileNames) override { prepared << fileNames; }
    QList<QByteArray> commands;  // in Windows-1251, as the screens send them
    QList<QStringList> prepared;
};

class FakePointer : public Pointer {
  public:
    void moveTo(int x, int y) override { moves << QPoint(x, y); }
    void leftClick(std::int32_t, std::int32_t) override {
        ++clicks;
        if (onClick) {
            onClick();
        }
    }
    QList<QPoint> moves;
    int clicks = 0;
    std::function<void()> onClick;  // what the click does on the screen, where a test needs that
};

class FakePrinter : public Printer {
  public:
    void setPaperSize(int code) override { paperSize = code; }
    void print(const QString& text, bool endLine) override;
    PrintOutcome finish() override;
    int paperSize = 0;
    QStringList lines;  // every ended line, and the open one last
    bool lineOpen = false;
    bool finished = false;
    PrintOutcome outcome{true, QStringLiteral("Тестовый принтер"), QString()};
};

class ScriptedClock : public Clock {
  public:
    QDateTime now() const override { return moment; }
    float secondsSinceMidnight() const override {
        return float(moment.time().msecsSinceStartOfDay()) / 1000.0f;
    }
    QDateTime moment = QDateTime(QDate(2026, 12, 20), QTime(9, 5, 7));
};

// Hands out the scripted values in turn, then 0.5 forever; records every seed.
class ScriptedRandom : public Random {
  public:
    void seed(float value) override { seeds.push_back(value); }
    double next() override;
    std::deque<double> values;
    std::deque<float> seeds;
};

struct FakePlatform {
    FakeSounds sounds;
    FakeMedia media;
    KeyboardLayouts layouts;
    FakePointer pointer;
    FakePrinter printer;
    ScriptedClock clock;
    ScriptedRandom random;
    Platform platform{sounds, media, layouts, pointer, printer, clock, random};
};

}  // namespace vexar::test
