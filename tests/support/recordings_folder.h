#pragma once

#include "platform/sound/sound_service.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace vexar::test {

// A recordings folder made for one test run: a plain tone, a short sweep as MP3 under a Cyrillic name
// with parentheses, and a file that only pretends to be an MP3. Needs sox and lame.
class TestRecordings {
  public:
    static inline const QString tone = QStringLiteral("tone.wav");
    static constexpr double toneSeconds = 0.6;
    static inline const QString cyrillicMp3 = QStringLiteral("ал(34).mp3");
    static inline const QString broken = QStringLiteral("broken.mp3");

    bool make();  // false if a file could not be made
    QString dir() const { return dir_.path(); }
    QString path(const QString& fileName) const { return dir_.filePath(fileName); }

    // The sound service with the program's own cues and these recordings, its failures kept in errors.
    std::unique_ptr<SoundService> makeAudio(QStringList& errors) const;

  private:
    QTemporaryDir dir_;
};

}  // namespace vexar::test
