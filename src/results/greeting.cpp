/*
 * Picks the adjective's ending by the surname's last letter, case-sensitively; an empty surname
 * gets "Уважаемый".
 */
#include "results/greeting.h"

namespace vexar {

QString greeting(const QString& surname) {
    const bool feminine = surname.endsWith(QChar(u'а')) || surname.endsWith(QChar(u'я'));
    return QStringLiteral("Уважаем") + (feminine ? QStringLiteral("ая") : QStringLiteral("ый")) +
           QStringLiteral("  ") + surname + QChar('!');
}

}  // namespace vexar
