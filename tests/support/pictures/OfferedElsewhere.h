#pragma once

#include <QImage>
#include <QMimeData>

// What another program offers through the clipboard or a drop: the bytes of a picture format, which the platform
// decodes itself when asked for pixels.
class OfferedElsewhere : public QMimeData
{
public:
    OfferedElsewhere(QString format, QByteArray bytes)
        : m_format(std::move(format))
        , m_bytes(std::move(bytes))
    {
    }
    QStringList formats() const override { return {m_format, QStringLiteral("application/x-qt-image")}; }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override
    {
        if (format == QLatin1String("application/x-qt-image"))
            return QImage::fromData(m_bytes);
        return format == m_format ? QVariant(m_bytes) : QVariant();
    }

private:
    QString m_format;
    QByteArray m_bytes;
};
