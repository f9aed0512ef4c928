#pragma once

#include "app/PageFactory.h"
#include "controller/MainTraitement.h"
#include "editors/rx310/RXComponent.h"
#include "model/DeviceTypes.h"
#include "ui/Navigator.h"

#include <gtest/gtest.h>

namespace rx310test
{
// A closed RX manager page has left the receive side's end of operation set,
// so the RX editor's channel change goes on at once.
inline void expectRXChannelChangeGoesOn()
{
    EXPECT_TRUE (MainTraitement::isOperationDone());
    auto editor = createPage (ViewEditor, DeviceTypeRX310, 1.0f);
    auto* rx = dynamic_cast<RXComponent*> (editor.get());
    ASSERT_NE (rx, nullptr);
    rx->selectChannel (1);
    EXPECT_TRUE (rx->isChannelBShown());
    EXPECT_TRUE (MainTraitement::isOperationDone());
}
} // namespace rx310test
