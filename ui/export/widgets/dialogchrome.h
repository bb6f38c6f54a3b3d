#pragma once

#include <QString>

class QAbstractButton;
class QDialog;
class QHBoxLayout;

namespace veilcast::exporters {

// The header the studio's dialogs open with: the title (with a small badge beside it when given),
// the subtitle under it and, on the right, a close button that rejects the dialog. The labels are
// named "dialogTitle", "dialogSubtitle" and "dialogBadge" for the dialogs' style sheets.
QHBoxLayout *dialogHeader(QDialog &dialog, const QString &title, const QString &subtitle,
                          const QString &badge = {}, const QString &closeToolTip = QStringLiteral("Close"));

// A button's confirmation ("Copied!"): `text` for 2000 ms, then `normal` again.
void flashButtonText(QAbstractButton *button, const QString &text, const QString &normal);

} // namespace veilcast::exporters
