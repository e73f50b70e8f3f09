/*
 * Generates the sound files with sox and lame in a temporary folder, then points a sound service
 * at that folder, so make() has to succeed before the service can find them.
 */
#include "recordings_folder.h"

#include "platform/files/assets.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace vexar::test {

namespace {

bool run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(15000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

bool synthesise(const QString& path, double seconds, const QString& frequency) {
    // A single frequency holds one tone; a range such as 300-900 glides from the first to the
    // second.
    return run(QStringLiteral("sox"), {"-n", "-r", "22050", "-c", "1", "-b", "16", path, "synth",
                                       QString::number(seconds), "sine", frequency, "gain", "-3"});
}

}  // namespace

bool TestRecordings::make() {
    const QString sweep = path(QStringLiteral("sweep.wav"));
    QFile broken(path(TestRecordings::broken));
    // The chain stops at the first failure, and lame needs the sweep already written.
    return dir_.isValid() && synthesise(path(tone), toneSeconds, QStringLiteral("440")) &&
           synthesise(sweep, 0.3, QStringLiteral("300-900")) &&
           run(QStringLiteral("lame"), {"--quiet", sweep, path(cyrillicMp3)}) &&
           broken.open(QIODevice::WriteOnly) && broken.write(QByteArray(4000, 'x')) == 4000;
}

std::unique_ptr<SoundService> TestRecordings::makeAudio(QStringList& errors) const {
    // The callback holds errors by reference, so the list must outlive the returned service.
    return std::make_unique<SoundService>(assetPath(QStringLiteral("sounds")), dir(),
                                          [&errors](const QString& message) { errors << message; });
}

}  // namespace vexar::test
