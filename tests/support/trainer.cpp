/*
 * Builds the trainer on a fake platform, shows its title screen and gives tests ways to wait for
 * queued events and for the log.
 */
#include "trainer.h"

#include <QCoreApplication>
#include <QTest>

namespace vexar::test {

Trainer::Trainer() : Trainer([](FakePlatform& fake) { return fake.platform; }) {}

Trainer::Trainer(const std::function<Platform(FakePlatform&)>& platformOf)
    : logPath(folder.filePath(QStringLiteral("vexa.txt"))),
      log({logPath, false}, folder.filePath(QStringLiteral("spool")),
          {QStringLiteral(VEXAR_BINARY), QStringLiteral("--deliver")}),
      platform(platformOf(fake)) {
    defineScreens(screens, context, log);
    screens.showOnWholeDisplay();
    screens.show(ScreenId::Title);
    screens.activateWindow();
    if (!QTest::qWaitForWindowActive(&screens)) {
        qWarning("the trainer's window did not become active");
    }
}

void Trainer::settle() {
    QCoreApplication::processEvents();
    // processEvents() does not deliver deferred deletes when called outside an event loop, so they
    // are sent explicitly; the last pass runs whatever they queued.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

bool Trainer::waitForLog() {
    return QTest::qWaitFor([this] { return log.settled(); }, BackgroundLog::kTimeLimitMs + 1000);
}

}  // namespace vexar::test
