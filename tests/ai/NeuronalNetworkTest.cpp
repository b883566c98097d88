// The named-input wrapper over FANN: running, recording, training files FANN reads back.
#include "ai/NeuronalNetwork.h"
#include "ai/NetworkFileCheck.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sys/stat.h>
#include <unistd.h>


namespace
{
// One input "angle", one output "steer", as the steering network has.
std::unique_ptr<NeuronalNetwork> steerNetwork()
{
    // The second argument is the hidden neuron count, as fullAndTerse varies it, and addName's
    // flag marks a name as an input (true) or an output (false), the only names setInput and
    // setOutput act on.
    auto network = std::make_unique<NeuronalNetwork>(3, 3);
    network->addName("angle", true);
    network->addName("steer", false);
    return network;
}

// A network trained on steer = angle / 2 over [-1, 1], from a training file we wrote.
std::unique_ptr<NeuronalNetwork> trainedSteerNetwork(const TempFolder& folder, unsigned seed)
{
    auto recorder = steerNetwork();
    // Twenty-one samples at angles -1.0 to 1.0 in steps of 0.1, each steering half its angle: i =
    // -10 records angle -1 and steer -0.5, i = 4 records 0.4 and 0.2.
    for (int i = -10; i <= 10; ++i)
    {
        recorder->setInput("angle", i / 10.0f);
        recorder->setOutput("steer", i / 20.0f);
        recorder->addTrainingSample();
    }
    const std::string data = folder.path() + "steertraining.data";
    // EXPECT rather than ASSERT because gtest's ASSERT macros only compile in functions returning
    // void, and this helper returns the network.
    EXPECT_TRUE(recorder->writeTrainingFile(data));

    auto trained = steerNetwork();
    // The seed is what makes two trainings repeatable: TrainingIsDeterministicForASeed saves two
    // networks trained with seed 11 and compares their text byte for byte.
    EXPECT_TRUE(trained->trainFromFile(data, 3000, 0, seed));
    return trained;
}
}

TEST(NeuronalNetwork, WithoutANetworkRunsNothingAndKeepsValues)
{
    auto network = steerNetwork();
    // Neither an empty path nor a missing file gives a network, so everything below runs the
    // wrapper with none.
    EXPECT_FALSE(network->load(""));
    EXPECT_FALSE(network->load("/nonexistent/NNOperationalSteer.net"));
    network->setInput("angle", 0.3f);
    network->setOutput("steer", 0.7f);
    network->setInput("speed", 1.0f);  // not declared
    // With no network run reports success and changes nothing: steer keeps the 0.7 set above, an
    // undeclared output reads 0 and the undeclared "speed" input is dropped.
    EXPECT_TRUE(network->run());
    EXPECT_EQ(network->getOutput("steer"), 0.7f);
    EXPECT_EQ(network->getOutput("speed"), 0.0f);
    EXPECT_EQ(network->getOutput("never"), 0.0f);
}

TEST(NeuronalNetwork, TrainingFileIsFannText)
{
    TempFolder folder;
    auto network = steerNetwork();
    network->setInput("angle", 0.5f);
    network->setOutput("steer", -0.25f);
    network->addTrainingSample();
    // Recording does not merge equal samples; the file's count line says 3 because both copies are
    // kept.
    network->addTrainingSample();  // the same values twice: both written
    // "speed" was never declared, so it does not widen the sample: the count line stays "3 1 1",
    // one input and one output.
    network->setInput("speed", 3.0f);
    network->setInput("angle", 1e-7f);
    network->setOutput("steer", 1.0f);
    network->addTrainingSample();

    const std::string path = folder.path() + "steertraining.data";
    ASSERT_TRUE(network->writeTrainingFile(path));
    // A count line "samples inputs outputs", then per sample one line of inputs and one of
    // outputs, each value followed by a space; 1e-7f is printed as "1e-07".
    EXPECT_EQ(TempFolder::read(path), "3 1 1\n0.5 \n-0.25 \n0.5 \n-0.25 \n1e-07 \n1 \n");
    EXPECT_EQ(network->getSampleCount(), 3u) << "the samples stay recorded";
}

TEST(NeuronalNetwork, NoSamplesWriteTheCountLineWhichTrainsNothing)
{
    TempFolder folder;
    // The file starts with a valid sample so the check below proves writing replaces it rather
    // than appending.
    const std::string path = folder.write("speedtraining.data", "1 1 1\n0.1 \n0.2 \n");
    auto network = steerNetwork();
    ASSERT_TRUE(network->writeTrainingFile(path));
    EXPECT_EQ(TempFolder::read(path), "0 1 1\n");
    // FANN would draw its first weights from a first sample that is not there.
    auto trainee = steerNetwork();
    std::string problem;
    // The reason must mention "no samples" and no network may be left behind after the refusal.
    EXPECT_FALSE(trainee->trainFromFile(path, 10, 0, NeuronalNetwork::kDefaultTrainingSeed, &problem));
    EXPECT_NE(problem.find("no samples"), std::string::npos) << problem;
    EXPECT_FALSE(trainee->hasNetwork());

    std::string error;
    network->addTrainingSample();
    // Writing into a folder that does not exist fails, and the reason names the path it could not
    // write.
    EXPECT_FALSE(network->writeTrainingFile(folder.path() + "missing/folder.data", &error));
    EXPECT_NE(error.find("missing/folder.data"), std::string::npos) << error;
}

TEST(NeuronalNetwork, TrainsSavesAndLoadsAWorkingNetwork)
{
    TempFolder folder;
    auto trained = trainedSteerNetwork(folder, 7);
    ASSERT_TRUE(trained->hasNetwork());
    const std::string saved = folder.path() + "NNOperationalSteer.net";
    ASSERT_EQ(trained->save(saved), 0);

    auto loaded = steerNetwork();
    ASSERT_TRUE(loaded->load(saved));
    // All five angles lie inside the trained range; with a tolerance of 0.05, angle 0.4 must give
    // between 0.15 and 0.25.
    for (float angle : {-0.8f, -0.3f, 0.0f, 0.4f, 0.9f})
    {
        loaded->setInput("angle", angle);
        ASSERT_TRUE(loaded->run());
        EXPECT_NEAR(loaded->getOutput("steer"), angle / 2.0f, 0.05f) << angle;
    }
}

TEST(NeuronalNetwork, TrainingIsDeterministicForASeed)
{
    TempFolder folder;
    const std::string first = folder.path() + "first.net";
    const std::string second = folder.path() + "second.net";
    ASSERT_EQ(trainedSteerNetwork(folder, 11)->save(first), 0);
    ASSERT_EQ(trainedSteerNetwork(folder, 11)->save(second), 0);
    EXPECT_EQ(TempFolder::read(first), TempFolder::read(second));
    // Two empty reads would also compare equal, so the text is also required to be non-empty.
    EXPECT_FALSE(TempFolder::read(first).empty());
}

TEST(NeuronalNetwork, ANetworkOfOtherCountsIsRefusedWithoutHarm)
{
    TempFolder folder;
    const std::string saved = folder.path() + "steer.net";
    ASSERT_EQ(trainedSteerNetwork(folder, 3)->save(saved), 0);

    // The speed driver declares two inputs; the steer network has one.
    NeuronalNetwork speed(3, 3);
    speed.addName("angle", true);
    speed.addName("speed", true);
    speed.addName("throttle", false);
    // A network whose input count differs from the declared names still loads; only running it is
    // refused.
    ASSERT_TRUE(speed.load(saved));
    speed.setInput("angle", 0.1f);
    speed.setInput("speed", 0.5f);
    speed.setOutput("throttle", 0.6f);
    EXPECT_FALSE(speed.run());
    // The refused run leaves the output at the value set before it.
    EXPECT_EQ(speed.getOutput("throttle"), 0.6f);

    // The samples are the driver's own: written with its two inputs, not the network's one.
    speed.addTrainingSample();
    // The file holds "old" first so the expected text below shows it was replaced.
    const std::string data = folder.write("speedtraining.data", "old");
    EXPECT_TRUE(speed.writeTrainingFile(data));
    // Both declared inputs are written in declaration order, "0.1 0.5", even though the loaded
    // network takes one.
    EXPECT_EQ(TempFolder::read(data), "1 2 1\n0.1 0.5 \n0.6 \n");
}

TEST(NeuronalNetwork, FilesThatAreNoFilesAreRefusedWithoutWaiting)
{
    TempFolder folder;
    const std::string fifo = folder.path() + "NNOperationalSteer.net";
    // A named pipe: opening it for reading blocks until a writer appears, which a regular-file
    // check must catch before opening.
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0600));
    // The library would wait for ever for a writer on the FIFO: end the test then.
    alarm(20);
    auto network = steerNetwork();
    EXPECT_FALSE(network->load(fifo));
    EXPECT_FALSE(network->trainFromFile(fifo, 10, 0, 1));
    auto trained = trainedSteerNetwork(folder, 1);
    EXPECT_EQ(trained->save(fifo), 0);
    EXPECT_EQ(trained->save(folder.path()), 0) << "a folder";
    alarm(0);
}

namespace
{
// The text FANN writes for a fresh steering network (1 input, 3 hidden, 1 output): the
// layers "2 4 2", the hidden neurons "(2, 5, ...)", the output neuron "(4, 5, ...)".
std::string steerNetworkText(const TempFolder& folder)
{
    auto network = steerNetwork();
    // An untrained network straight from create, so the saved text has the layout FANN writes for
    // these counts.
    EXPECT_TRUE(network->create());
    const std::string path = folder.path() + "fresh.net";
    EXPECT_EQ(network->save(path), 0);
    return TempFolder::read(path);
}

// The text with its first `from` replaced; a case whose `from` is missing fails.
std::string replaced(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    // On a missing `from` the text is returned unchanged after the failure is recorded, so the
    // case still runs.
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// Labels and neuron entries found verbatim in steerNetworkText's output, used as anchors for the
// edits below.
const char* const kConnections = "connections (connected_to_neuron, weight)=";
const char* const kHiddenNeuron = "(2, 5, 1.00000000000000000000e+00)";
const char* const kOutputNeuron = "(4, 5, 1.00000000000000000000e+00)";
}

TEST(NeuronalNetwork, DamagedNetworkFilesAreRefusedAndTheWrapperGoesOn)
{
    TempFolder folder;
    const std::string good = steerNetworkText(folder);
    // The first connection, "(0, <weight>) ", and a sparse network's flag.
    const std::size_t first = good.find(kConnections) + std::string(kConnections).size();
    // The substring runs through the first ") ", the +2 keeping the bracket and the space, so each
    // replacement swaps exactly one whole connection.
    const std::string firstConnection = good.substr(first, good.find(") ", first) + 2 - first);
    // Same network marked as sparse, so the bad-neuron case is also tried on the path where
    // connections are followed by index.
    const std::string sparse = replaced(good, "connection_rate=1.000000", "connection_rate=0.500000");
    struct Case
    {
        const char* what;
        std::string text;
        const char* problem;  // a part of the reason given
    };
    const Case cases[] = {
        {"a connection from neuron 4 000 000 000", replaced(good, firstConnection, "(4000000000, 0.5) "),
         "neuron 4000000000 of 8"},
        {"the same in a sparse network, which fann_run follows",
         replaced(sparse, firstConnection, "(4000000000, 0.5) "), "neuron 4000000000"},
        {"a layer of 4 000 000 000 neurons", replaced(good, "layer_sizes=2 4 2", "layer_sizes=2 4000000000 2"),
         "missing"},
        {"a neuron taking 4 000 000 000 connections", replaced(good, kOutputNeuron, "(4000000000, 5, 1.0)"),
         "missing"},
        {"a cascade list whose size wraps", replaced(good, "cascade_activation_functions_count=10",
                                                      "cascade_activation_functions_count=1073741825"),
         "entries"},
        {"no layers", replaced(good, "num_layers=3", "num_layers=0"), "input and an output layer"},
        {"a negative count", replaced(good, "num_layers=3", "num_layers=-3"), "num_layers"},
        {"a weight that is not a number", replaced(good, firstConnection, "(0, nan) "), "finite weight"},
        {"an infinite weight", replaced(good, firstConnection, "(0, 1e39) "), "finite weight"},
        {"an unknown activation function", replaced(good, kHiddenNeuron, "(2, 99, 1.0)"), "activation function 99"},
        {"another version", replaced(good, "FANN_FLO_2.1", "FANN_FLO_1.1"), "version"},
        {"cut in half", good.substr(0, good.size() / 2), "line"},
        {"empty", "", "version"},
        {"text after the connections", good + "(0, 1.0) ", "after the last connection"},
        // Fine as text, impossible as a network: only the check after loading sees these.
        {"a neuron taking more connections than the layer below has",
         replaced(replaced(good, kOutputNeuron, "(5, 5, 1.0)"), kConnections, std::string(kConnections) + "(0, 0.1) "),
         "neurons below it"},
        {"an input neuron with a connection",
         replaced(replaced(good, "(0, 0, ", "(1, 0, "), kConnections, std::string(kConnections) + "(1, 0.1) "),
         "is an input"},
        {"a connection from the neuron's own layer", replaced(good, firstConnection, "(3, 0.5) "),
         "does not come from a neuron below"},
    };
    for (const Case& c : cases)
    {
        // Every case overwrites the same file, so each load sees only that case's text.
        const std::string path = folder.write("NNOperationalSteer.net", c.text);
        auto network = steerNetwork();
        // Set before loading so the checks below show a refused load leaves the output untouched
        // and run falls back to the no-network path.
        network->setOutput("steer", 0.25f);
        std::string problem;
        EXPECT_FALSE(network->load(path, &problem)) << c.what;
        EXPECT_EQ(network->getLoadFailure(), NeuronalNetwork::LoadFailure::Damaged) << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        // rfind(path, 0) returning 0 means the reason starts with the file's path.
        EXPECT_EQ(problem.rfind(path, 0), 0u) << c.what << ": the reason names the file: " << problem;
        EXPECT_FALSE(network->hasNetwork()) << c.what;
        network->setInput("angle", 0.5f);
        EXPECT_TRUE(network->run()) << c.what;
        EXPECT_EQ(network->getOutput("steer"), 0.25f) << c.what;
    }

    auto network = steerNetwork();
    // The unedited text loads and runs, so each case above fails because of its own edit alone.
    ASSERT_TRUE(network->load(folder.write("NNOperationalSteer.net", good))) << "the file the cases start from";
    network->setInput("angle", 0.5f);
    EXPECT_TRUE(network->run());
    EXPECT_TRUE(network->load(folder.write("spaced.net", replaced(good, "num_layers=3\n", "num_layers=3\n\n"))))
        << "a blank line between settings, which FANN reads too";
}

TEST(NeuronalNetwork, MissingAndUnreadableNetworksAreToldApart)
{
    TempFolder folder;
    struct Case
    {
        const char* what;
        std::string path;
        NeuronalNetwork::LoadFailure failure;
    };
    const std::string fifo = folder.path() + "fifo.net";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // An empty or absent path counts as Missing, while a path that exists but is not a regular
    // file counts as Unreadable.
    const Case cases[] = {
        {"no such file", folder.path() + "NNOperationalSpeed.net", NeuronalNetwork::LoadFailure::Missing},
        {"no name", "", NeuronalNetwork::LoadFailure::Missing},
        {"a folder", folder.path(), NeuronalNetwork::LoadFailure::Unreadable},
        {"a FIFO, which would block the reader", fifo, NeuronalNetwork::LoadFailure::Unreadable},
    };
    for (const Case& c : cases)
    {
        auto network = steerNetwork();
        std::string problem;
        EXPECT_FALSE(network->load(c.path, &problem)) << c.what;
        EXPECT_EQ(network->getLoadFailure(), c.failure) << c.what << ": " << problem;
        EXPECT_FALSE(problem.empty()) << c.what;
    }
}

TEST(NeuronalNetwork, AnAnswerThatIsNotANumberIsRefused)
{
    // Two inputs through one hidden neuron with weights of opposite huge sizes: at inputs
    // of 2 each product overflows, and infinity minus infinity is not a number.
    TempFolder folder;
    // One hidden neuron, so the first connections in the file are the hidden neuron's inputs from
    // a and b.
    NeuronalNetwork maker(3, 1);
    maker.addName("a", true);
    maker.addName("b", true);
    maker.addName("out", false);
    ASSERT_TRUE(maker.create());
    ASSERT_EQ(maker.save(folder.path() + "two.net"), 0);
    std::string text = TempFolder::read(folder.path() + "two.net");
    const std::size_t first = text.find(kConnections) + std::string(kConnections).size();
    // The first find ends the first connection, the search resumes one past it to end the second,
    // and +2 lands on the third connection's "(", so the replaced span covers exactly the first
    // two connections.
    const std::size_t third = text.find(") (", text.find(") (", first) + 1) + 2;
    text.replace(first, third - first, "(0, 3e38) (1, -3e38) ");
    NeuronalNetwork network(3, 1);
    network.addName("a", true);
    network.addName("b", true);
    network.addName("out", false);
    std::string problem;
    ASSERT_TRUE(network.load(folder.write("huge.net", text), &problem)) << problem;
    network.setOutput("out", 0.25f);
    network.setInput("a", 2.0f);
    network.setInput("b", 2.0f);
    // Each product is 6e38, above float's largest value near 3.4e38, so the sum is NaN and run is
    // refused with the output left at 0.25.
    EXPECT_FALSE(network.run());
    EXPECT_EQ(network.getOutput("out"), 0.25f);
    // At 1e-3 each product is about 3e35, inside float's range, so the same network answers a
    // finite number.
    network.setInput("a", 1e-3f);
    network.setInput("b", 1e-3f);
    EXPECT_TRUE(network.run());
    EXPECT_TRUE(std::isfinite(network.getOutput("out")));
}

TEST(NeuronalNetwork, DamagedTrainingFilesAreRefusedBeforeFannReadsThem)
{
    TempFolder folder;
    struct Case
    {
        const char* what;
        const char* text;
        const char* problem;
    };
    // Each case has a damaged training text and a fragment of the reason; for "2147483648 2 1" the
    // count times the input count is 2^32, which wraps to 0 in 32 bits, yet the reader still
    // reports the missing sample 1 of 2147483648.
    const Case cases[] = {
        {"counts whose product wraps", "2147483648 2 1\n1 2\n3\n", "sample 1 of 2147483648"},
        {"huge counts and one sample", "4000000000 4000000000 4000000000\n1\n2\n", "sample 0"},
        {"a negative count", "-1 1 1\n1\n2\n", "counts"},
        {"no inputs", "1 0 1\n\n2\n", "at least one input"},
        {"a value that is not a number", "1 1 1\nnan\n2\n", "input 0"},
        {"an output too large for a float", "1 1 1\n1\n1e39\n", "output 0"},
        {"a sample short", "2 1 1\n1\n2\n3\n", "sample 1 of 2"},
        {"more than the counts say", "1 1 1\n1\n2\n3\n", "after the last sample"},
        {"empty", "", "counts"},
    };
    for (const Case& c : cases)
    {
        auto network = steerNetwork();
        std::string problem;
        EXPECT_FALSE(network->trainFromFile(folder.write("steertraining.data", c.text), 10, 0,
                                            NeuronalNetwork::kDefaultTrainingSeed, &problem))
            << c.what;
        EXPECT_NE(problem.find(c.problem), std::string::npos) << c.what << ": " << problem;
        EXPECT_FALSE(network->hasNetwork()) << c.what;
    }
    auto network = steerNetwork();
    // The second sample's input and output share one line with no final newline, and this is still
    // accepted.
    EXPECT_TRUE(network->trainFromFile(folder.write("steertraining.data", "2 1 1\n0.5\n0.25\n-0.5 -0.25"), 10, 0));
}

namespace
{
// FANN's text of a steering network of `hidden` hidden neurons, and the same with every number
// past the settings written as "0" instead of FANN's 26 characters.
std::pair<std::string, std::string> fullAndTerse(const TempFolder& folder, unsigned hidden)
{
    NeuronalNetwork network(3, hidden);
    network.addName("angle", true);
    network.addName("steer", false);
    EXPECT_TRUE(network.create());
    const std::string written = folder.path() + "written.net";
    EXPECT_EQ(network.save(written), 0);
    const std::string full = TempFolder::read(written);
    // Everything before the first neuron entry, the settings, is copied unchanged.
    const std::size_t body = full.find("neurons (num_inputs");
    std::string terse = full.substr(0, body);
    for (std::size_t at = body; at < full.size();)
    {
        // Tokens end at a comma, bracket, space or newline; that delimiter is copied back after
        // the token so the layout stays.
        const std::size_t end = full.find_first_of(",) \n", at);
        const std::string token = full.substr(at, end - at);
        // Only tokens with both an 'e' and a '.' are shortened, the scientific floats:
        // "1.00000000000000000000e+00" becomes "0", while "(0" and "5" stay.
        terse += token.find('e') != std::string::npos && token.find('.') != std::string::npos ? "0" : token;
        // With no delimiter left, substr took the rest of the text as the last token.
        if (end == std::string::npos)
            break;
        terse += full[end];
        at = end + 1;
    }
    return {full, terse};
}
}

TEST(NeuronalNetwork, ANetworkFannWouldWriteBackLargerThanTheReadersLimitIsRefused)
{
    TempFolder folder;
    // 36 000 numbers: a third of a megabyte read, over a megabyte written back.
    const auto [full, terse] = fullAndTerse(folder, 12000);
    // Both bounds hold: the full text is over the reader's limit and the terse text under it, so
    // the refusal below rests on the size FANN would write back.
    ASSERT_GT(full.size(), NetworkFileCheck::kMaxFileBytes);
    ASSERT_LT(terse.size(), NetworkFileCheck::kMaxFileBytes);
    const std::string path = folder.write("NNOperationalSteer.net", terse);
    auto network = steerNetwork();
    std::string problem;
    EXPECT_FALSE(network->load(path, &problem)) << "FANN would write it back as " << full.size() << " bytes";
    // The reason quotes the limit, 1048576 bytes, a mebibyte.
    EXPECT_NE(problem.find("more than the 1048576"), std::string::npos) << problem;
    EXPECT_EQ(network->getLoadFailure(), NeuronalNetwork::LoadFailure::Damaged);
    EXPECT_FALSE(network->hasNetwork());

    // A tenth of the width, edited alike, is read, and what FANN writes of it reads again.
    const auto [narrowFull, narrowTerse] = fullAndTerse(folder, 1200);
    auto narrow = steerNetwork();
    ASSERT_TRUE(narrow->load(folder.write("narrow.net", narrowTerse)));
    ASSERT_EQ(narrow->save(folder.path() + "again.net"), 0);
    // What FANN saved from the terse file loads again, as the full text stays under the limit.
    EXPECT_TRUE(steerNetwork()->load(folder.path() + "again.net"));
    EXPECT_LT(narrowFull.size(), NetworkFileCheck::kMaxFileBytes);
}
