/*
 * Reads the XML in one forward pass, carrying the latest context name into each message and
 * gathering its fields until the translation element completes it. Source and comment must
 * therefore come before the translation, and a message without a translation element is not added
 * to the result. An unopenable file gives an empty result, while malformed XML keeps the messages
 * read before the error.
 */
#include "tsfile.h"

#include <QFile>
#include <QXmlStreamReader>

TTsFile ReadTsFile(const QString& path, QString* error)
{
    TTsFile ts;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = path + QStringLiteral(": ") + file.errorString();
        return ts;
    }
    QXmlStreamReader xml(&file);
    QString context;
    TTsMessage message;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto name = xml.name();
        if (name == QLatin1String("TS")) {
            ts.Language = xml.attributes().value(QLatin1String("language")).toString();
        } else if (name == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (name == QLatin1String("message")) {
            // Starting afresh keeps a comment or plural forms of the previous message from leaking
            // into this one.
            message = TTsMessage();
            message.Context = context;
            message.Numerus = xml.attributes().value(QLatin1String("numerus")) == QLatin1String("yes");
        } else if (name == QLatin1String("source")) {
            message.Source = xml.readElementText();
        } else if (name == QLatin1String("comment")) {
            message.Comment = xml.readElementText();
        } else if (name == QLatin1String("translation")) {
            // A missing type attribute gives an empty string, which Finished() takes as finished.
            message.Type = xml.attributes().value(QLatin1String("type")).toString();
            if (message.Numerus) {
                // Stops at the closing translation tag, so each numerusform becomes one list entry
                // in file order; other children are skipped whole.
                while (xml.readNextStartElement()) {
                    if (xml.name() == QLatin1String("numerusform"))
                        message.Translations << xml.readElementText();
                    else
                        xml.skipCurrentElement();
                }
            } else {
                message.Translations << xml.readElementText();
            }
            ts.Messages << message;
        }
    }
    // The loop also ends on a parse error, so only this check tells a broken file from a complete
    // one.
    if (xml.hasError() && error)
        *error = QStringLiteral("%1: %2 at line %3").arg(path, xml.errorString()).arg(xml.lineNumber());
    return ts;
}
