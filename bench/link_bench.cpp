// A 100 KB data image sent to the virtual card over a pseudo-terminal. A pseudo-terminal has no
// line rate, so the send takes the pauses it makes and the card's answers (each reaching the link
// after 100 ms of silence) plus whatever the sender wastes. The ratio of the total time to the
// time it must take shows that waste (goal: at most 1.02).

#include "cardsim/VirtualCard.h"
#include "link/LinkSession.h"
#include "link/TComm.h"
#include "model/AppState.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <filesystem>
#include <thread>

namespace {

using namespace brixel;

constexpr std::uint32_t kImageBytes = 100 * 1024;
constexpr int kAnswers = 3; // header, blocks, image

void BM_SendHundredKilobytes(benchmark::State& bench) {
    cardsim::VirtualCard card(cardsim::CardConfig{});
    std::string error;
    if (!card.open(error)) {
        bench.SkipWithError(error.c_str());
        return;
    }
    std::thread line([&] { card.run(); });

    AppState state; // model code 34, 512 x 32, serial
    link::LinkSession session(std::filesystem::temp_directory_path(), state);
    session.setDevice(QString::fromStdString(card.devicePath()));
    link::SendImage image;
    image.screenNo = 1;
    image.modelCode = 34;
    image.programCount = 1;
    image.paramBlocks.assign(544, 0xFF);
    image.paramBlocks[0] = 0; // no paged area: the card decodes nothing
    image.dataImage.assign(kImageBytes, 0x5A);
    image.dataLength = kImageBytes;
    const double mustTake =
        static_cast<double>(link::sendPausesMs(kImageBytes, 1, 34) + kAnswers * link::kReadIntervalTimeoutMs);

    double total = 0;
    bool allOk = true;
    for (auto _ : bench) {
        QEventLoop loop;
        QObject::connect(&session, &link::LinkSession::finished, &loop, &QEventLoop::quit);
        QElapsedTimer clock;
        clock.start();
        session.sendImage(image);
        if (session.busy())
            loop.exec();
        const double ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
        total += ms;
        allOk = allOk && session.lastOutcome().ok();
        bench.SetIterationTime(ms / 1000.0);
    }
    card.stop();
    line.join();
    if (!allOk) {
        bench.SkipWithError("the card did not take the image");
        return;
    }
    bench.counters["must_take_ms"] = mustTake;
    bench.counters["ratio"] = total / static_cast<double>(bench.iterations()) / mustTake;
}
BENCHMARK(BM_SendHundredKilobytes)->UseManualTime()->Iterations(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
