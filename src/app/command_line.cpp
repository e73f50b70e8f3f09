/*
 * Turns the program's arguments into one CommandLine value and answers the actions that need no
 * window. Parsing first collects options and positional arguments in a single pass, then checks
 * which of them may stand together, and only then fills in the action and its defaults. A mistake
 * at any stage ends the parse and travels back as an ordinary value with its message, so nothing
 * is printed until answerOnTerminal() runs. The number that function returns is the exit status.
 */
#include "app/command_line.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

#include "results/log_spool.h"
#include "results/results_log.h"
#include "results/results_place.h"
#include "results/spool_delivery.h"
#include "summary/record_heading.h"

namespace vexar {
namespace {

using namespace Qt::StringLiterals;

// Kept apart from 1, which stands for a log, summary or delivery that failed, so that a script can
// tell bad arguments from failed work.
constexpr int kMistakeStatus = 2;

// Printed as it stands, line breaks included. The option names, defaults and exit codes in it are
// written by hand, so a change to the parser below has to be repeated here.
const QString kHelp =
    uR"(Использование:
  vexar [--log ФАЙЛ]
  vexar --summary [ЖУРНАЛ | ПАПКА…] [--from ДАТА] [--to ДАТА] [--pupil ФАМИЛИЯ…]
                  [--csv ФАЙЛ | --pdf ФАЙЛ | --html ФАЙЛ]
  vexar --deliver [ОЧЕРЕДЬ]
  vexar --help | --version

Без параметров открывает клавиатурный тренажёр на весь экран.

  --log ФАЙЛ        записывать результаты в ФАЙЛ, а не в папку результатов класса
                    из настроек (/etc/xdg/vexar/vexar.conf, ~/.config/vexar/vexar.conf)
                    и не в ~/.local/share/vexar/vexa.txt
  --summary ЖУРНАЛ… сводка результатов класса по журналам и папкам журналов (все
                    файлы *.txt в папке и во вложенных папках): строка на ученика
                    и уровень — занятий, минут, первая, последняя и лучшая скорость,
                    ошибок на 100 знаков, дата последнего занятия. Фамилии, которые
                    различаются только заглавными буквами, «ё» и «е» или пробелами,
                    считаются одним учеником. Без ЖУРНАЛов читает журнал --log,
                    иначе папку результатов класса из настроек, иначе журнал этого
                    пользователя. Строки, которые не относятся к записям,
                    называются с файлом и номером строки и пропускаются.
  --from ДАТА       только записи с этого дня (дата как в журнале, например
                    20.12.2026, или 2026-12-20)
  --to ДАТА         только записи по этот день включительно
  --pupil ФАМИЛИЯ   только этот ученик; можно указать несколько раз
  --csv ФАЙЛ        в таблицу CSV (UTF-8, поля через «;») — строка на каждый уровень
                    каждой записи; «-» — на экран
  --pdf ФАЙЛ        отчёт на листах A4: класс (таблица учеников и уровней,
                    диаграммы скорости, ошибки по клавишам), затем каждый ученик
  --html ФАЙЛ       тот же отчёт страницей для браузера
  --deliver [ОЧЕРЕДЬ]
                    дописать в журналы результаты, которые ждут на этом компьютере,
                    потому что журнал был недоступен (ОЧЕРЕДЬ по умолчанию —
                    ~/.local/state/vexar/spool); тренажёр делает это сам при запуске.
                    Журнал, который и теперь не записан, — строка «журнал<TAB>причина»
  -h, --help        эта справка
  --version         версия программы

Код выхода: 0 — готово; 1 — журнал не прочитан, сводка не записана или
результаты из очереди дописаны не все; 2 — ошибка в параметрах.
)"_s;

// The value of an option given as "--name VALUE" or "--name=VALUE", moving past it; null when missing.
std::optional<QString> optionValue(const QStringList& arguments, qsizetype& i, const QString& name) {
    const QString& argument = arguments[i];
    // "--csv=out.csv" is cut after the sign and gives "out.csv", leaving i where it is. "--csv="
    // counts as missing, so a caller never receives an empty value.
    if (argument.startsWith(name + u'=')) {
        const QString value = argument.mid(name.size() + 1);
        return value.isEmpty() ? std::nullopt : std::optional(value);
    }
    // A following "--..." is taken for the next option, so "--csv --pdf a.pdf" reports a missing
    // name instead of writing to a file called "--pdf". A single dash passes, which lets "--csv -"
    // through. A name that does begin with two dashes can be given in the "=" form.
    if (i + 1 >= arguments.size() || arguments[i + 1].isEmpty() || arguments[i + 1].startsWith(u"--")) {
        return std::nullopt;
    }
    return arguments[++i];
}

// A day as the teacher writes it: as the log writes dates here (this machine's short date format), or
// as 2026-12-20.
std::optional<QDate> dayOnCommandLine(const QString& text) {
    // The ISO form is tried first, so 2026-12-20 reads alike under every locale; only what fails
    // here is read by the system's short format.
    QDate date = QDate::fromString(text, Qt::ISODate);
    if (!date.isValid()) {
        const QLocale locale = QLocale::system();
        date = writtenDate(text, locale, locale.dateFormat(QLocale::ShortFormat));
    }
    return date.isValid() ? std::optional(date) : std::nullopt;
}

// Starts from a fresh CommandLine, so whatever was read before the mistake is dropped.
CommandLine mistake(const QString& what) {
    CommandLine command;
    command.action = CommandLine::Action::mistake;
    command.mistake = what;
    return command;
}

void writeTo(FILE* stream, const QString& text) {
    // The length passed on is that of the UTF-8 bytes, not of the characters: a Cyrillic letter
    // takes two.
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    std::fflush(stream);
}

}  // namespace

// Item 0 is the program's own name and is skipped. Mistakes outrank help: "--help --csv a.csv" is
// refused for lacking --summary, because the checks on combinations run before the action is
// looked at.
CommandLine readCommandLine(const QStringList& arguments) {
    CommandLine command;
    bool summary = false;
    bool deliver = false;
    bool optionsEnded = false;
    QString log;
    SummaryFilter filter;
    QStringList positional;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto is = [&argument](const QString& name) {
            return argument == name || argument.startsWith(name + u'=');
        };
        // A lone "-" is positional, and so is everything after "--", which lets a log whose name
        // begins with a dash be given.
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-") {
            positional.append(argument);
        } else if (argument == u"--") {
            optionsEnded = true;
        } else if (argument == u"--help" || argument == u"-h") {
            command.action = CommandLine::Action::help;
        } else if (argument == u"--version") {
            // Help wins over version in either order: here it is kept, and in the branch above it
            // overwrites.
            command.action =
                command.action == CommandLine::Action::help ? command.action : CommandLine::Action::version;
        } else if (argument == u"--summary") {
            // Only a flag: the logs are gathered as positional arguments, so they may stand before
            // or after it.
            summary = true;
        } else if (argument == u"--deliver") {
            deliver = true;
        } else if (is(u"--log"_s) || is(u"--csv"_s) || is(u"--pdf"_s) || is(u"--html"_s)) {
            // Cuts at the first "=", so "--csv=a=b" gives the name "--csv" and the value "a=b".
            const QString name = argument.section(u'=', 0, 0);
            const std::optional<QString> value = optionValue(arguments, i, name);
            if (!value) {
                return mistake(u"после %1 нужно имя файла"_s.arg(name));
            }
            QString& target = name == u"--log"   ? log
                              : name == u"--csv" ? command.summary.csvPath
                              : name == u"--pdf" ? command.summary.pdfPath
                                                 : command.summary.htmlPath;
            // Empty means not given yet, which holds because optionValue() never returns an empty
            // value.
            if (!target.isEmpty()) {
                return mistake(u"%1 указан дважды"_s.arg(name));
            }
            target = *value;
        } else if (is(u"--from"_s) || is(u"--to"_s)) {
            const QString name = argument.section(u'=', 0, 0);
            const std::optional<QString> value = optionValue(arguments, i, name);
            if (!value) {
                return mistake(u"после %1 нужна дата"_s.arg(name));
            }
            QDate& day = name == u"--from" ? filter.from : filter.to;
            // An invalid date marks a bound not given yet, and later an open end of the period.
            if (day.isValid()) {
                return mistake(u"%1 указан дважды"_s.arg(name));
            }
            const std::optional<QDate> read = dayOnCommandLine(*value);
            if (!read) {
                return mistake(u"«%1» после %2 — не дата; пишите её, как в журнале (%3), или как %4"_s.arg(
                    *value, name, QLocale::system().toString(QDate(2026, 12, 20), QLocale::ShortFormat),
                    u"2026-12-20"_s));
            }
            day = *read;
        } else if (is(u"--pupil"_s)) {
            const std::optional<QString> value = optionValue(arguments, i, u"--pupil"_s);
            // A name of spaces alone is refused, but an accepted one is stored untrimmed. Repeats
            // add up instead of being refused.
            if (!value || value->trimmed().isEmpty()) {
                return mistake(u"после --pupil нужна фамилия ученика"_s);
            }
            filter.pupils.append(*value);
        } else {
            return mistake(u"неизвестный параметр «%1»"_s.arg(argument));
        }
    }
    // Counts the outputs asked for: "--csv a --pdf b" gives 2 and is refused below.
    const int files = int(!command.summary.csvPath.isEmpty()) + int(!command.summary.pdfPath.isEmpty()) +
                      int(!command.summary.htmlPath.isEmpty());
    const bool filtered = filter.from.isValid() || filter.to.isValid() || !filter.pupils.isEmpty();
    if (files > 1) {
        return mistake(u"--csv, --pdf и --html вместе не указываются: сводка идёт в один файл"_s);
    }
    if (!summary && files > 0) {
        return mistake(u"--csv, --pdf и --html указываются только вместе с --summary"_s);
    }
    if (!summary && filtered) {
        return mistake(u"--from, --to и --pupil указываются только вместе с --summary"_s);
    }
    // Equal bounds pass, as they ask for a single day.
    if (filter.from.isValid() && filter.to.isValid() && filter.from > filter.to) {
        return mistake(u"--from позже, чем --to: в сводку не попало бы ни одной записи"_s);
    }
    // The filters are not tested here: without --summary the check above has already refused them.
    if (deliver && (summary || files > 0 || !log.isEmpty())) {
        return mistake(u"--deliver указывается без других параметров, кроме папки очереди"_s);
    }
    if (deliver && positional.size() > 1) {
        return mistake(u"лишний аргумент «%1»"_s.arg(positional[1]));
    }
    if (!summary && !deliver && !positional.isEmpty()) {
        return mistake(u"лишний аргумент «%1»"_s.arg(positional.first()));
    }
    // Past this point only training, delivery or a summary is left; help and version leave with no
    // defaults looked up.
    if (command.action != CommandLine::Action::train) {
        return command;
    }
    if (deliver) {
        command.action = CommandLine::Action::deliver;
        command.spoolFolder = positional.isEmpty() ? LogSpool::defaultFolder() : positional.first();
    }
    if (summary) {
        command.action = CommandLine::Action::summary;
        command.summary.filter = filter;
        command.summary.logs = positional;
        // The --log file joins the positional logs: "--summary a.txt --log b.txt" reads both. The
        // configured folder, or failing that the default log, is used only when neither was given.
        if (!log.isEmpty()) {
            command.summary.logs.append(log);
        } else if (command.summary.logs.isEmpty()) {
            command.summary.logs.append(resultsFolderInForce().value_or(defaultLogPath()));
        }
    }
    return command;
}

CommandLine readCommandLine(int argc, char* argv[]) {
    // Qt builds per-application paths from this name, so it is set before the parse looks up any
    // default.
    QCoreApplication::setApplicationName(QStringLiteral("vexar"));
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        // Arguments arrive in the locale's encoding, which matters for Cyrillic names and paths.
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return readCommandLine(arguments);
}

// Not for the train action: that would fall through to the mistake message with an empty reason
// and return 2. The caller has to start training itself.
int answerOnTerminal(const CommandLine& command) {
    switch (command.action) {
        case CommandLine::Action::help:
            writeTo(stdout, kHelp);
            return 0;
        case CommandLine::Action::version:
            writeTo(stdout, u"vexar (Вексар) %1\n"_s.arg(QStringLiteral(VEXAR_VERSION)));
            return 0;
        case CommandLine::Action::summary: {
            // These wrap the already open standard streams, which stay open when the QFile objects
            // go. A stream that cannot be wrapped ends the run with 1 before any log is read.
            QFile out;
            QFile err;
            if (!out.open(stdout, QIODevice::WriteOnly) || !err.open(stderr, QIODevice::WriteOnly)) {
                return 1;
            }
            return runSummary(command.summary, out, err);
        }
        case CommandLine::Action::deliver: {
            QFile out;
            return out.open(stdout, QIODevice::WriteOnly) ? runDelivery(command.spoolFolder, out) : 1;
        }
        case CommandLine::Action::mistake:
        case CommandLine::Action::train:
            break;
    }
    writeTo(stderr, u"vexar: %1\nСправка: vexar --help\n"_s.arg(command.mistake));
    return kMistakeStatus;
}

}  // namespace vexar
