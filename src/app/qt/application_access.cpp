#include "app/qt/application_access.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QCoreApplication>

namespace app::qt {
namespace {

class ProgramAccessible : public QAccessibleApplication {
  public:
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return QString::fromUtf8(kProgramName);
        return QAccessibleApplication::text(t);
    }
};

QAccessibleInterface* programFactory(const QString&, QObject* o) {
    return o && o == QCoreApplication::instance() ? new ProgramAccessible : nullptr;
}

}  // namespace

void installApplicationAccess() {
    static const bool installed = (QAccessible::installFactory(programFactory), true);
    (void)installed;
}

}  // namespace app::qt
