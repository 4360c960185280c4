// Saboq courseware.
// SPDX-License-Identifier: GPL-3.0-or-later
//
// A server on the loopback address that counts the connections reaching it, for tests that show
// nothing leaves the program. Prints its port, writes the count to COUNTFILE after every
// connection, and ends by itself after SECONDS.
//   saboq-countserver COUNTFILE SECONDS

#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    bool secondsOk = false;
    const int seconds = args.size() == 3 ? args[2].toInt(&secondsOk) : 0;
    if (!secondsOk || seconds <= 0) {
        std::fputs("usage: saboq-countserver COUNTFILE SECONDS\n", stderr);
        return 2;
    }
    const QString countFile = args[1];
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost)) {
        std::fprintf(stderr, "cannot listen: %s\n", qPrintable(server.errorString()));
        return 1;
    }
    int connections = 0;
    const auto writeCount = [&] {
        QFile file(countFile);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(QByteArray::number(connections) + '\n');
    };
    writeCount();
    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        while (QTcpSocket* socket = server.nextPendingConnection()) {
            ++connections;
            socket->close();
            socket->deleteLater();
        }
        writeCount();
    });
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    std::printf("%u\n", unsigned(server.serverPort()));
    std::fflush(stdout);
    return QCoreApplication::exec();
}
