// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "toolkittranslation.h"

#include <QCoreApplication>
#include <QTranslator>

// Q_INIT_RESOURCE names a function of the global namespace: it must not be used inside another.
static void initResource()
{
    Q_INIT_RESOURCE(saboq_translations_qm);
}

namespace saboq {

bool installToolkitTranslation(QCoreApplication& app)
{
    // The resource sits in a static library: name it, or the linker may leave it out.
    initResource();
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral(":/i18n/qtbase_uz.qm"))) {
        delete translator;
        return false;
    }
    return QCoreApplication::installTranslator(translator);
}

} // namespace saboq
