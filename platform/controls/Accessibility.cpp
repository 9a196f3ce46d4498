// SPDX-FileCopyrightText: 2026 The Hueloop developers
//
// SPDX-License-Identifier: MIT

#include "Accessibility.h"

#include "Form.h"
#include "ListBoxAccessible.h"
#include "Panel.h"

#include <QAccessible>

void installAccessibleFactories()
{
    // The initialiser of a function's static runs once, so repeated calls do not add the same
    // factories to the toolkit's list again.
    static const bool Installed = [] {
        QAccessible::installFactory(&panelAccessibleFactory);
        QAccessible::installFactory(&listBoxAccessibleFactory);
        QAccessible::installFactory(&announcerAccessibleFactory);
        return true;
    }();
    Q_UNUSED(Installed);
}
