/*
 * Checks QtSpeechSynthesizer over a scripted fake engine that a factory creates off the GUI
 * thread. The constructor returns at once. Later the synthesizer emits ready or failed, hands out
 * channels for a voice and rate, and drops an engine whose calls stop answering within its limits.
 * The EngineScript is shared through a shared_ptr by the test, the factory and the engine, with
 * atomics and a mutex guarding what both threads touch. Speech builds the synthesizer with short
 * limits and spies on its signals. On teardown it releases any hung calls before the synthesizer
 * goes.
 */
#include "platform/gui/QtSpeechSynthesizer.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>

using platform::QtSpeechSynthesizer;
using platform::SpeechEngine;

namespace {

// What the fake engine does and what it was asked. It lives on the speech
// thread; the test reads it from the GUI thread.
struct EngineScript {
    enum class Say { Speaks, Stalls, Refuses, Hangs };
    QStringList voices = {QStringLiteral("Alex"), QStringLiteral("Vicki")};
    // Voices are numbered from 1, so 2 is "Vicki", as a later test checks.
    int defaultVoice = 2;
    bool noEngine = false;
    // These are atomic because the GUI thread sets them while the speech thread reads them.
    std::atomic<bool> startHangs = false;
    std::atomic<Say> say = Say::Speaks;
    std::atomic<bool> stopHangs = false;

    // Guards released and spoken.
    std::mutex mutex;
    std::condition_variable letGo;
    bool released = false;
    QStringList spoken;   // "text/voice/rate"
    // Counted before any hang, so the test sees a stop call that never returns.
    std::atomic<int> stops = 0;

    // A call that never returns until the test ends.
    void hang()
    {
        std::unique_lock lock(mutex);
        // The predicate covers spurious wake-ups and a release that came before the wait began.
        letGo.wait(lock, [this] { return released; });
    }
    void release()
    {
        {
            // The flag is set under the lock and notify follows, so a waiter cannot miss it.
            const std::lock_guard lock(mutex);
            released = true;
        }
        letGo.notify_all();
    }
    QStringList spokenSoFar()
    {
        const std::lock_guard lock(mutex);
        // Returns a copy taken under the lock, since the speech thread may still be appending.
        return spoken;
    }
};

class FakeEngine : public SpeechEngine {
public:
    explicit FakeEngine(std::shared_ptr<EngineScript> script) : script_(std::move(script)) {}

    Voices voices() override { return {script_->voices, script_->defaultVoice}; }

    bool say(const QString &text, int voice, double qtRate) override
    {
        {
            const std::lock_guard lock(script_->mutex);
            // A channel rate of 262.5 arrives here as 0.5, so it is recorded as "Haus/2/0.5".
            script_->spoken << QStringLiteral("%1/%2/%3").arg(text).arg(voice).arg(qtRate);
        }
        switch (script_->say.load()) {
        case EngineScript::Say::Speaks:
            // Speaking followed by Ready is what leaves the channel no longer busy.
            reportState(QTextToSpeech::Speaking);
            reportState(QTextToSpeech::Ready);
            return true;
        case EngineScript::Say::Stalls:   // "speaking" for ever, as without a sound device
            reportState(QTextToSpeech::Speaking);
            return true;
        case EngineScript::Say::Refuses:
            // A refusal reaches the channel's failure handler once and leaves the synthesizer
            // available.
            return false;
        case EngineScript::Say::Hangs:
            script_->hang();
            return true;
        }
        return false;
    }

    void stop() override
    {
        ++script_->stops;
        if (script_->stopHangs)
            script_->hang();
        reportState(QTextToSpeech::Ready);
    }

private:
    std::shared_ptr<EngineScript> script_;
};

// How long the engine may take to start: long enough for a start that
// returns, even on a busy machine under ThreadSanitizer, where it took
// over a second at times; short where a start that never returns must be
// given up.
constexpr int kStartMs = 4000;
// Used where the factory hangs, so that the start is given up well within the tests' five-second
// waits.
constexpr int kHungStartMs = 1000;

// A synthesizer over the fake engine, with short limits.
struct Speech {
    std::shared_ptr<EngineScript> script = std::make_shared<EngineScript>();
    std::unique_ptr<QtSpeechSynthesizer> synth;
    std::unique_ptr<QSignalSpy> ready;
    std::unique_ptr<QSignalSpy> failed;

    explicit Speech(std::function<void(EngineScript &)> setUp = {}, int startMs = kStartMs)
    {
        // The script is set up before the synthesizer exists, so the factory sees it from the
        // first call.
        if (setUp)
            setUp(*script);
        QtSpeechSynthesizer::Limits limits;
        limits.startMs = startMs;
        limits.callMs = 1000;
        limits.speechStartMs = 3000;
        limits.stallMarginMs = 100;
        // The factory holds its own share of the script, so the script lives as long as any thread
        // can still reach it.
        std::shared_ptr<EngineScript> s = script;
        synth = std::make_unique<QtSpeechSynthesizer>(
            [s]() -> std::unique_ptr<SpeechEngine> {
                if (s->startHangs)
                    s->hang();
                if (s->noEngine)
                    return nullptr;
                return std::make_unique<FakeEngine>(s);
            },
            limits);
        ready = std::make_unique<QSignalSpy>(synth.get(), &platform::SpeechSynthesizer::ready);
        failed = std::make_unique<QSignalSpy>(synth.get(), &platform::SpeechSynthesizer::failed);
    }

    // Releasing first lets a hung factory, say or stop return, so the synthesizer's thread can end
    // when it is reset. The short wait then lets the event loop deliver whatever is still queued.
    ~Speech()
    {
        // Calls left hanging return now, so that their threads end.
        script->release();
        synth.reset();
        QTest::qWait(20);
    }

    // Returns after either signal, but is true only when speech became available.
    bool waitReady() { return QTest::qWaitFor([this] { return ready->size() > 0 || failed->size() > 0; }, 5000) && synth->available(); }
    bool waitFailed() { return QTest::qWaitFor([this] { return failed->size() > 0; }, 5000); }
};

} // namespace

TEST(QtSpeechSynthesizer, StartsAtOnceAndTellsWhenItsVoicesAreKnown)
{
    // The factory blocks, so the constructor must return while no engine exists yet.
    Speech speech([](EngineScript &s) { s.startHangs = true; });
    // The engine has not answered yet: nothing waited for it.
    EXPECT_TRUE(speech.synth->starting());
    EXPECT_FALSE(speech.synth->available());
    EXPECT_EQ(speech.synth->voiceCount(), 0);
    // No channel can be made before the voices are known.
    EXPECT_EQ(speech.synth->newChannel(1), nullptr);
    QTest::qWait(100);
    EXPECT_EQ(speech.ready->size(), 0);

    speech.script->release();
    ASSERT_TRUE(speech.waitReady());
    EXPECT_FALSE(speech.synth->starting());
    EXPECT_EQ(speech.ready->size(), 1);
    EXPECT_EQ(speech.failed->size(), 0);
    EXPECT_EQ(speech.synth->voiceCount(), 2);
    EXPECT_EQ(speech.synth->voiceName(2), QStringLiteral("Vicki"));
    // Voice 3 is past the two voices, so its name is empty and newChannel(3) gives none.
    EXPECT_EQ(speech.synth->voiceName(3), QString());
    EXPECT_EQ(speech.synth->defaultVoice(), 2);
    EXPECT_NE(speech.synth->newChannel(1), nullptr);
    EXPECT_EQ(speech.synth->newChannel(3), nullptr);
}

TEST(QtSpeechSynthesizer, ReportsFailureWhenTheEngineCannotStart)
{
    struct Case {
        const char *name;
        std::function<void(EngineScript &)> setUp;
    };
    const Case cases[] = {
        {"no engine", [](EngineScript &s) { s.noEngine = true; }},
        {"no voice", [](EngineScript &s) { s.voices.clear(); }},
        {"engine never made", [](EngineScript &s) { s.startHangs = true; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The short start limit lets "engine never made" fail in time. Every case fails once and
        // never becomes ready.
        Speech speech(c.setUp, kHungStartMs);
        ASSERT_TRUE(speech.waitFailed());
        EXPECT_EQ(speech.failed->size(), 1);
        EXPECT_EQ(speech.ready->size(), 0);
        EXPECT_FALSE(speech.synth->available());
        EXPECT_FALSE(speech.synth->starting());
        EXPECT_EQ(speech.synth->newChannel(1), nullptr);
    }
}

TEST(QtSpeechSynthesizer, SpeaksOnItsThreadWithTheChannelsVoiceAndRate)
{
    Speech speech;
    ASSERT_TRUE(speech.waitReady());
    auto channel = speech.synth->newChannel(2);
    int failures = 0;
    channel->setFailureHandler([&] { ++failures; });
    channel->setRate(262.5);
    EXPECT_DOUBLE_EQ(channel->rate(), 262.5);
    ASSERT_TRUE(channel->speak(QStringLiteral("Haus")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !channel->busy(); }, 5000));
    EXPECT_EQ(speech.script->spokenSoFar(), QStringList{QStringLiteral("Haus/2/0.5")});
    // Waits past the short limits to show that no late failure arrives.
    QTest::qWait(300);   // past the short time-outs
    EXPECT_EQ(failures, 0);

    // A stalled text that the user stops is not a failure.
    speech.script->say = EngineScript::Say::Stalls;
    ASSERT_TRUE(channel->speak(QStringLiteral("Straße")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech.script->spokenSoFar().size() == 2; }, 5000));
    EXPECT_TRUE(channel->busy());
    channel->stop();
    EXPECT_FALSE(channel->busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return speech.script->stops == 1; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(failures, 0);

    // A refused text reaches the failure handler, once.
    speech.script->say = EngineScript::Say::Refuses;
    // speak accepts the text; the refusal comes back later through the failure handler.
    EXPECT_TRUE(channel->speak(QStringLiteral("Kiosk")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return failures > 0; }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(speech.synth->available());
    EXPECT_EQ(speech.failed->size(), 0);
}

TEST(QtSpeechSynthesizer, ANewChannelTakesOverWithoutFailingTheOldOne)
{
    // Both channels share one engine. The first one's stalled text is cut off by the second's
    // speak, without a failure.
    Speech speech([](EngineScript &s) { s.say = EngineScript::Say::Stalls; });
    ASSERT_TRUE(speech.waitReady());
    auto first = speech.synth->newChannel(1);
    auto second = speech.synth->newChannel(2);
    int failures = 0;
    first->setFailureHandler([&] { ++failures; });
    ASSERT_TRUE(first->speak(QStringLiteral("one")));
    speech.script->say = EngineScript::Say::Speaks;
    ASSERT_TRUE(second->speak(QStringLiteral("two")));
    EXPECT_FALSE(first->busy());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !second->busy(); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(failures, 0);
}

// An engine whose say() or stop() never returns (Speech Dispatcher without
// a working sound device): the GUI thread goes on, the text counts as
// failed once, and speech becomes unavailable.
TEST(QtSpeechSynthesizer, AnEngineThatStopsAnsweringIsDropped)
{
    struct Case {
        const char *name;
        EngineScript::Say say;
        bool stopHangs;
        bool secondSpeak;   // Speak pressed again while the first text speaks
    };
    const Case cases[] = {
        {"say never returns", EngineScript::Say::Hangs, false, false},
        {"stalls, then stop never returns", EngineScript::Say::Stalls, true, false},
        {"Speak again, stop never returns", EngineScript::Say::Stalls, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Speech speech;
        ASSERT_TRUE(speech.waitReady());
        speech.script->say = c.say;
        speech.script->stopHangs = c.stopHangs;
        auto channel = speech.synth->newChannel(1);
        int failures = 0;
        channel->setFailureHandler([&] { ++failures; });
        ASSERT_TRUE(channel->speak(QStringLiteral("hello")));
        if (c.secondSpeak) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return !speech.script->spokenSoFar().isEmpty(); }, 5000));
            // The channel is stopped only while it still counts as busy, before Speak is pressed
            // again.
            if (channel->busy())
                channel->stop();
            EXPECT_TRUE(channel->speak(QStringLiteral("hello again")));
        }
        // One failed signal and one failure call are expected, however many calls hung.
        ASSERT_TRUE(speech.waitFailed());
        ASSERT_TRUE(QTest::qWaitFor([&] { return failures > 0; }, 5000));
        QTest::qWait(300);
        EXPECT_EQ(failures, 1);
        EXPECT_EQ(speech.failed->size(), 1);
        EXPECT_FALSE(speech.synth->available());
        // Everything answers at once from now on.
        EXPECT_FALSE(channel->speak(QStringLiteral("more")));
        channel->stop();
        EXPECT_FALSE(channel->busy());
        EXPECT_EQ(speech.synth->newChannel(1), nullptr);
        // The voices stay known.
        EXPECT_EQ(speech.synth->voiceName(1), QStringLiteral("Alex"));
    }
}

TEST(QtSpeechSynthesizer, NoneTurnsSpeechOff)
{
    const QByteArray saved = qgetenv("DICTIONARY_SPEECH_ENGINE");
    // The value "none" makes the default-constructed synthesizer fail without an engine.
    qputenv("DICTIONARY_SPEECH_ENGINE", "none");
    {
        QtSpeechSynthesizer synth;
        QSignalSpy failed(&synth, &platform::SpeechSynthesizer::failed);
        ASSERT_TRUE(failed.wait(5000));
        EXPECT_FALSE(synth.available());
    }
    // Restores the variable as it was, unsetting it when it had no value.
    if (saved.isEmpty())
        qunsetenv("DICTIONARY_SPEECH_ENGINE");
    else
        qputenv("DICTIONARY_SPEECH_ENGINE", saved);
}
