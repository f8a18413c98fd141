/*
 * Turns one alert into a modal message box and the button clicked in it back into one of Alert's
 * return codes.
 */
#include "platform/desktop/x11/MessageBoxAlertPanel.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPushButton>

namespace platform {

int MessageBoxAlertPanel::runModal(const Alert& alert) {
  QMessageBox box;
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(QStringLiteral("Lyrabar"));
  box.setText(QString::fromStdString(alert.messageText));
  box.setInformativeText(QString::fromStdString(alert.informativeText));
  // Plain text: nothing in a translation may turn into markup or a link.
  box.setTextFormat(Qt::PlainText);

  // The box owns its buttons, so these pointers hold until it goes at the end of this call.
  QPushButton* defaultButton =
      box.addButton(QString::fromStdString(alert.defaultButton), QMessageBox::AcceptRole);
  QPushButton* alternateButton = nullptr;
  if (alert.alternateButton) {
    alternateButton =
        box.addButton(QString::fromStdString(*alert.alternateButton), QMessageBox::RejectRole);
    box.setEscapeButton(alternateButton);
  }
  if (alert.otherButton) {
    box.addButton(QString::fromStdString(*alert.otherButton), QMessageBox::ActionRole);
  }
  box.setDefaultButton(defaultButton);
  box.exec();

  // With buttons of one's own, exec() returns an opaque value, so the answer is found by comparing
  // pointers.
  const QAbstractButton* clicked = box.clickedButton();
  if (clicked == defaultButton) return Alert::kDefaultReturn;
  if (alternateButton != nullptr && clicked == alternateButton) return Alert::kAlternateReturn;
  // The other button ends here, and so does a null clicked, since defaultButton is never null.
  return Alert::kOtherReturn;
}

}  // namespace platform
