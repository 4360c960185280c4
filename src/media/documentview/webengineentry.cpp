// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#include "webdocument.h"

#include <QtGlobal>

// The web engine's module: the program finds the document views' engine here by name.
extern "C" Q_DECL_EXPORT const saboq::DocumentEngine* saboq_document_engine()
{
    return &saboq::webDocumentEngine();
}
