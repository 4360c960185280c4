// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "documentengine.h"

#include "media/error.h"

#include <QCoreApplication>
#include <QFile>
#include <dlfcn.h>
#include <optional>

namespace saboq {

namespace {

const DocumentEngine* s_engine = nullptr;
std::optional<QString> s_failure;

} // namespace

QString documentEngineModulePath()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/" SABOQ_DOCUMENT_ENGINE_MODULE);
}

const DocumentEngine& documentEngine()
{
    if (s_engine)
        return *s_engine;
    if (!s_failure) {
        const QString path = documentEngineModulePath();
        // Every symbol bound now: a module that does not fit the libraries installed fails here,
        // not in the middle of a document.
        if (void* module = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL)) {
            if (auto entry = reinterpret_cast<DocumentEngineEntry>(dlsym(module, kDocumentEngineEntry)))
                s_engine = entry();
            else
                s_failure = QStringLiteral("%1 is not the document view's module").arg(path);
        } else {
            s_failure = QString::fromLocal8Bit(dlerror());
        }
        if (s_engine)
            return *s_engine;
    }
    throw Error(QStringLiteral("DocumentError"),
                QStringLiteral("Cannot show documents: the web engine's module could not be loaded (%1)")
                    .arg(*s_failure));
}

void loadDocumentEngineAhead()
{
    try {
        documentEngine();
    } catch (const Error&) {
        // Each document says why when it is asked for.
    }
}

void useDocumentEngine(const DocumentEngine& engine)
{
    s_engine = &engine;
}

} // namespace saboq
