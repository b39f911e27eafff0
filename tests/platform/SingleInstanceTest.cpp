#include "platform/gui/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QUuid>

#include <unistd.h>

#include <gtest/gtest.h>

TEST(SingleInstance, SecondLaunchHandsReopenToTheRunningInstance)
{
    const QString name = QStringLiteral("dictionary-test-") + QUuid::createUuid().toString(QUuid::Id128);
    platform::SingleInstance running(name);
    platform::SingleInstance second(name);

    // Nobody runs yet: the first launch finds no one to hand over to.
    EXPECT_FALSE(running.sendToRunning(QStringLiteral("reopen"), 200));
    ASSERT_TRUE(running.listen());

    QStringList received;
    QObject::connect(&running, &platform::SingleInstance::messageReceived,
                     [&received](const QString &m) { received << m; });
    EXPECT_TRUE(second.sendToRunning(QStringLiteral("reopen")));
    QElapsedTimer timer;
    timer.start();
    while (received.isEmpty() && timer.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, QStringList{QStringLiteral("reopen")});
}

TEST(SingleInstance, NameIsPerUserAndPerEdition)
{
    const QString eg = platform::SingleInstance::serverNameFor(QStringLiteral("eg902"));
    const QString je = platform::SingleInstance::serverNameFor(QStringLiteral("je902"));
    EXPECT_NE(eg, je);
    EXPECT_TRUE(eg.contains(QStringLiteral("eg902")));
    EXPECT_TRUE(eg.endsWith(QLatin1Char('-') + QString::number(::getuid())));
}
