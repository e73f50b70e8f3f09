#include "platform/files/program_tree.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using vexar::ProgramTree;

namespace {

bool makeFile(const QString& path, const QByteArray& text = {}) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

}  // namespace

// Where the program takes its own files from: an installed program from the tree it is installed in,
// one in a build tree from that tree, and never from where it was built; a program without its files
// says where it looked.
class TestProgramTree : public QObject {
    Q_OBJECT

  private slots:
    void theFoldersFollowTheTreeTheProgramIsIn_data() {
        // The program's folder and where the build tree's marker is, relative to a scratch folder; the
        // folders expected after those beside the program and in its installed tree (@ is the scratch
        // folder, the marker names "source/assets" relative to its own folder).
        QTest::addColumn<QString>("binary");
        QTest::addColumn<QString>("marker");
        QTest::addColumn<QString>("lastAssets");
        QTest::addColumn<QString>("lastModules");
        QTest::addColumn<QString>("renderedPictures");  // those the build rendered for its trainer
        const QString none;
        QTest::newRow("installed: no build tree") << "prefix/bin" << none << none << none << none;
        QTest::newRow("the build tree's top") << "build"
                                              << "build"
                                              << "@/build/source/assets"
                                              << "@/build"
                                              << "@/build/rendered-pictures/pictures";
        QTest::newRow("a test two folders down in it") << "build/tests/wayland"
                                                       << "build"
                                                       << "@/build/source/assets"
                                                       << "@/build" << none;
        QTest::newRow("the nearest marker above") << "outer/build/bench"
                                                  << "outer/build"
                                                  << "@/outer/build/source/assets"
                                                  << "@/outer/build" << none;
    }
    void theFoldersFollowTheTreeTheProgramIsIn() {
        QFETCH(QString, binary);
        QFETCH(QString, marker);
        QFETCH(QString, lastAssets);
        QFETCH(QString, lastModules);
        QFETCH(QString, renderedPictures);
        QTemporaryDir scratch;
        const QString binaryDir = scratch.filePath(binary);
        QVERIFY(QDir().mkpath(binaryDir));
        if (!marker.isNull()) {
            QVERIFY(
                makeFile(scratch.filePath(marker + "/" + ProgramTree::buildTreeMarker), "source/assets\n"));
        }
        const auto resolved = [&](QString path) { return path.replace('@', scratch.path()); };

        const QStringList assets = ProgramTree::assetFolders(binaryDir);
        const QStringList modules = ProgramTree::moduleFolders(binaryDir);

        QCOMPARE(assets.first(), binaryDir + QStringLiteral("/assets"));
        QCOMPARE(modules.first(), binaryDir);
        // The installed tree's folders sit beside bin/, wherever the tree was moved.
        QVERIFY2(assets.at(1).startsWith(QDir::cleanPath(binaryDir + QStringLiteral("/.."))),
                 qPrintable(assets.at(1)));
        QVERIFY2(modules.at(1).startsWith(QDir::cleanPath(binaryDir + QStringLiteral("/.."))),
                 qPrintable(modules.at(1)));
        QCOMPARE(assets.size(), lastAssets.isNull() ? 2 : 3);
        QCOMPARE(modules.size(), lastModules.isNull() ? 2 : 3);
        if (!lastAssets.isNull()) {
            QCOMPARE(assets.last(), resolved(lastAssets));
            QCOMPARE(modules.last(), resolved(lastModules));
        }
        QCOMPARE(ProgramTree::renderedPicturesOf(binaryDir),
                 renderedPictures.isNull() ? QString() : resolved(renderedPictures));
    }

    void anInstalledProgramWithoutItsFilesNamesOnlyItsOwnTree() {
        // The real program, copied alone into the bin/ of a tree of its own: no assets and no modules there.
        QTemporaryDir prefix;
        const QString program = prefix.filePath(QStringLiteral("bin/vexar"));
        QVERIFY(QDir().mkpath(prefix.filePath(QStringLiteral("bin"))));
        QVERIFY(QFile::copy(QStringLiteral(VEXAR_BINARY), program));
        QTemporaryDir home;
        QProcess trainer;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
        environment.insert(QStringLiteral("PULSE_SERVER"), QStringLiteral("unix:/nonexistent/native"));
        environment.remove(QStringLiteral("VEXAR_ASSETS"));
        trainer.setProcessEnvironment(environment);
        trainer.setWorkingDirectory(home.path());
        trainer.start(program, {});
        QVERIFY(trainer.waitForStarted());
        QString said;
        // The title screen asks for its pictures as it is built, and draws them through their module.
        QTRY_VERIFY_WITH_TIMEOUT((said += QString::fromLocal8Bit(trainer.readAllStandardError()),
                                  said.contains(QStringLiteral("module vexar_pictures unusable"))),
                                 20000);
        trainer.kill();
        trainer.waitForFinished();
        said += QString::fromLocal8Bit(trainer.readAllStandardError());

        const QString data = QDir::cleanPath(prefix.filePath(QStringLiteral("share/vexar")));
        QVERIFY2(said.contains(QStringLiteral("the program's files are missing")), qPrintable(said));
        QVERIFY2(said.contains(data + QStringLiteral("/pictures/background_title.svg")), qPrintable(said));
        QVERIFY2(said.contains(prefix.filePath(QStringLiteral("bin"))), qPrintable(said));
        // Nothing of the machine it was built on.
        for (const QString& elsewhere :
             {QFileInfo(QStringLiteral(VEXAR_BINARY)).path(), QStringLiteral(VEXAR_ASSETS_DIR)}) {
            QVERIFY2(!said.contains(elsewhere), qPrintable(elsewhere + QStringLiteral(" in: ") + said));
        }
    }
};

QTEST_GUILESS_MAIN(TestProgramTree)
#include "test_program_tree.moc"
