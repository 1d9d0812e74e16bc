#pragma once

#include "documents/attachments/core/AttachmentError.h"

#include <QString>

class QWidget;

namespace documents {

// The message boxes the attachment windows share, titled with the product name.
void showAttachmentInfo(QWidget* parent, const QString& text);
// A command that could not finish: logged under `location` and shown as the open-failed message.
void reportAttachmentFailure(QWidget* parent, const QString& location, const base::Failure<AttachmentError>& failure);
// A linked file or folder that is no longer at `target`: logged, and said with its path.
void reportMissingTarget(QWidget* parent, const QString& location, const base::Failure<AttachmentError>& failure,
                         const QString& target);
// Nothing could open `name`: said in the current language, with the name.
void showNoProgram(QWidget* parent, const QString& name);
QString noProgramText(const QString& name);
// Only logged, for the commands that end quietly.
void logAttachmentFailure(const QString& location, const base::Failure<AttachmentError>& failure);

} // namespace documents
