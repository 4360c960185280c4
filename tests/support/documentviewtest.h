// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "media/documentview/documentengine.h"
#include "media/documentview/documentview.h"
#include "media/documentview/webdocument.h"

#include <QObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

namespace saboq::test {

// The base of a test of real web views: the web engine is prepared before the test's application
// is made, as the program's start-up prepares it, and the views use the engine's code linked in.
class WebEngineTest : public QObject
{
public:
    static void initMain()
    {
        prepareWebEngine();
        useDocumentEngine(webDocumentEngine());
    }
};

// A real document view on the real web engine, as a screen holds one: a shown window of the given
// size, a panel filling it (hiding the panel hides the view as leaving a lesson does) and the view
// filling the panel; the real opener in front of it and a scratch folder for its documents.
class DocumentViewFixture final
{
public:
    explicit DocumentViewFixture(QSize size)
        : m_window(std::make_unique<QWidget>()), m_panel(new QWidget(m_window.get())),
          m_view(new DocumentView(m_panel))
    {
        m_window->resize(size);
        m_panel->setGeometry(QRect(QPoint(), size));
        m_view->setGeometry(QRect(QPoint(), size));
        m_window->show();
    }

    QWidget& window() const { return *m_window; }
    QWidget& panel() const { return *m_panel; }
    DocumentView& view() const { return *m_view; }
    QString path(const QString& relative) const { return m_dir.path() + u'/' + relative; }

    // Opens address through the opener; whether the load finished, and finished well, in time.
    bool open(const QString& address, int timeout)
    {
        QSignalSpy finished(m_view, &DocumentView::loadFinished);
        opener.open(*m_view, address);
        return finished.wait(timeout) && finished.first().first().toBool();
    }

    // What script gives in the page the view shows; nothing when the view holds no web view or the
    // script does not answer in time.
    QVariant evaluate(const QString& script, int timeout) const
    {
        auto* web = m_view->findChild<QWebEngineView*>();
        if (!web)
            return {};
        // Held by the callback too: an answer that comes after the wait gave up writes to it, not
        // to this frame.
        const auto answer = std::make_shared<std::optional<QVariant>>();
        web->page()->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
        if (!QTest::qWaitFor([&] { return answer->has_value(); }, timeout))
            qWarning("script did not answer: %s", qPrintable(script));
        return answer->value_or(QVariant());
    }

    WebDocumentOpener opener;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QWidget> m_window;
    QWidget* m_panel;
    DocumentView* m_view;
};

} // namespace saboq::test
