#pragma once

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

// A tiny HTTP/1.0 server on 127.0.0.1 for tests: fixed answers by path, "/" answers 200, anything else 404.
class LocalHttpServer
{
public:
    struct Answer
    {
        int status = 200;
        QByteArray body;
        bool silent = false;        // accept the connection, read the request, never answer
        bool announceLength = true; // false: no Content-Length, the body ends when the connection closes
    };

    LocalHttpServer()
    {
        // Port 0 asks the system for a free port; url() reads it back through serverPort().
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                m_sockets.append(socket);
                QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] { serve(socket); });
            }
        });
    }

    bool isListening() const { return m_server.isListening(); }
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }
    void answer(const QString& path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    // Every request as "METHOD /path", in order.
    const QStringList& requests() const { return m_requests; }

private:
    void serve(QTcpSocket* socket)
    {
        // A request may arrive in several reads, so the bytes are kept per socket until the blank
        // line ending the headers is seen.
        QByteArray& request = m_pending[socket];
        request += socket->readAll();
        if (!request.contains("\r\n\r\n"))
            return;
        const QList<QByteArray> firstLine = request.left(request.indexOf("\r\n")).split(' ');
        const QByteArray method = firstLine.value(0);
        const QString path = QString::fromLatin1(firstLine.value(1));
        m_requests.append(QString::fromLatin1(method) + u' ' + path);
        request.clear();

        Answer answer;
        if (m_answers.contains(path))
            answer = m_answers.value(path);
        else if (path != u"/")
            answer = Answer{404, "not here"};
        // A silent answer is still logged but leaves the socket open with no reply, so the client
        // can only time out.
        if (answer.silent)
            return;

        // Clients read the status number only, so the reason phrase is a fixed placeholder.
        QByteArray reply = "HTTP/1.0 " + QByteArray::number(answer.status) + " X\r\nContent-Type: text/plain\r\n";
        if (answer.announceLength)
            reply += "Content-Length: " + QByteArray::number(answer.body.size()) + "\r\n";
        reply += "Connection: close\r\n\r\n";
        // A HEAD reply carries the headers, including the body's length, but no body.
        if (method != "HEAD")
            reply += answer.body;
        socket->write(reply);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QList<QPointer<QTcpSocket>> m_sockets;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QHash<QString, Answer> m_answers;
    QStringList m_requests;
};
