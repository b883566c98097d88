// Named inputs and outputs over a FANN network, and its training text files.
#include "ai/NeuronalNetwork.h"

#include "AtomicFile.h"
#include "RegularFile.h"
#include "ai/NetworkFileCheck.h"
#include "ai/TrainingFileCheck.h"

// The float build's types first: FANN's internal reader declarations use them.
#include <floatfann.h>
#include <fann_internal.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <sys/stat.h>

namespace
{
// create sets this steepness for both the hidden and the output layers.
constexpr float kActivationSteepness = 1.0f;
// An output off its target by more than this counts as a failed bit. create sets the bit stop
// function, so training stops on the count of those.
constexpr float kBitFailLimit = 0.01f;

bool declared(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Every declared name must have a value.
bool collect(const std::vector<std::string>& names, const NeuronalNetwork::Values& values, std::vector<fann_type>& out)
{
    // Values are gathered in declaration order, so the first declared input becomes FANN's input
    // 0.
    out.clear();
    for (const std::string& name : names)
    {
        auto found = values.find(name);
        if (found == values.end())
            return false;
        out.push_back(found->second);
    }
    return true;
}

// The checked bytes themselves go to FANN's reader, never the file a second time.
struct MemoryFile
{
    // fmemopen reads the string's buffer in place. The string must outlive this object and must
    // not change while the stream is open.
    explicit MemoryFile(std::string& content) : file(fmemopen(content.data(), content.size(), "r")) {}
    ~MemoryFile()
    {
        if (file)
            std::fclose(file);
    }
    MemoryFile(const MemoryFile&) = delete;
    MemoryFile& operator=(const MemoryFile&) = delete;
    // Null when fmemopen failed. Each caller checks it before use.
    std::FILE* file;
};

bool refuse(std::string* problem, const std::string& reason)
{
    if (problem)
        *problem = reason;
    return false;
}

// How many bytes FANN's writer gives for the network, counted without keeping them.
std::size_t writtenBytes(fann& network)
{
    std::size_t count = 0;
    cookie_io_functions_t counter{};
    counter.write = [](void* total, const char*, std::size_t size) -> ssize_t {
        *static_cast<std::size_t*>(total) += size;
        return static_cast<ssize_t>(size);
    };
    // The cookie stream buffers its writes, and the last of them reach the counter only at fclose.
    // That is why count is read after closing.
    std::FILE* sink = fopencookie(&count, "w", counter);
    if (!sink)
        return 0;
    fann_save_internal_fd(&network, sink, "network", 0);
    std::fclose(sink);
    return count;
}

// A name with no recorded value is written as 0, so every line holds exactly one number per
// declared name.
void writeLine(std::ostream& out, const std::vector<std::string>& names, const NeuronalNetwork::Values& values)
{
    for (const std::string& name : names)
    {
        auto found = values.find(name);
        out << (found == values.end() ? 0.0f : found->second) << ' ';
    }
    out << '\n';
}
}

void NeuronalNetwork::FannDeleter::operator()(fann* doomed) const
{
    // This lets the owning unique_ptr free the network through FANN.
    fann_destroy(doomed);
}

NeuronalNetwork::NeuronalNetwork(unsigned layers, unsigned hidden)
    : layerCount(layers), hiddenCount(hidden)
{
    // FANN prints its errors on stderr unless told otherwise; our callers report failures.
    fann_set_error_log(nullptr, nullptr);
}

NeuronalNetwork::~NeuronalNetwork() = default;

// The counts grow with the names until load replaces them with a file's counts.
void NeuronalNetwork::addName(const std::string& name, bool isInput)
{
    if (isInput)
    {
        inputNames.push_back(name);
        ++inputCount;
    }
    else
    {
        outputNames.push_back(name);
        ++outputCount;
    }
}

void NeuronalNetwork::setInput(const std::string& name, float value)
{
    // Setting an undeclared name does nothing.
    if (declared(inputNames, name))
        inputValues[name] = value;
}

void NeuronalNetwork::setOutput(const std::string& name, float value)
{
    if (declared(outputNames, name))
        outputValues[name] = value;
}

float NeuronalNetwork::getOutput(const std::string& name) const
{
    auto found = outputValues.find(name);
    return found == outputValues.end() ? 0.0f : found->second;
}

bool NeuronalNetwork::run()
{
    // With no network, run reports success and leaves the outputs as they were. NNOperationalAI's
    // usable() is what catches that case.
    if (!network)
        return true;
    std::vector<fann_type> inputs;
    // This fails when a loaded network's input count differs from the declared names, or when an
    // input was never set.
    if (inputCount != inputNames.size() || !collect(inputNames, inputValues, inputs))
        return false;
    if (outputCount != outputNames.size())
        return false;
    // FANN returns its own output array, which holds one value per output.
    const fann_type* results = fann_run(network.get(), inputs.data());
    if (!results)
        return false;
    // Huge finite weights can still sum to infinity or NaN, which must not reach a car.
    for (std::size_t i = 0; i < outputNames.size(); ++i)
        if (!std::isfinite(results[i]))
            return false;
    // Outputs are stored only after all of them proved finite, so a failed run changes none of
    // them.
    for (std::size_t i = 0; i < outputNames.size(); ++i)
        outputValues[outputNames[i]] = results[i];
    return true;
}

void NeuronalNetwork::addTrainingSample()
{
    // Each sample is a copy of the current maps. A name never set is missing from it, and
    // writeLine later writes it as 0.
    recordedInputs.push_back(inputValues);
    recordedOutputs.push_back(outputValues);
}

bool NeuronalNetwork::writeTrainingFile(const std::string& fileName, std::string* error) const
{
    if (fileName.empty())
        return refuse(error, "no training file name");
    // The samples are the driver's, a value for each declared name, whatever shape a network
    // loaded from a file has: the header counts what each line holds.
    std::ostringstream text;
    // The header is FANN's training format: sample count, inputs per sample, outputs per sample.
    // Example: 500 samples of one input and one output give "500 1 1" and then 1000 lines
    // alternating input and output.
    text << recordedInputs.size() << ' ' << inputNames.size() << ' ' << outputNames.size() << '\n';
    for (std::size_t i = 0; i < recordedInputs.size(); ++i)
    {
        writeLine(text, inputNames, recordedInputs[i]);
        writeLine(text, outputNames, recordedOutputs[i]);
    }
    return writeFileAtomically(fileName, text.str(), error);
}

bool NeuronalNetwork::load(const std::string& fileName, std::string* problem)
{
    network.reset();
    // loadFailure advances as each stage passes, so a refusal reports the stage it stopped at.
    loadFailure = LoadFailure::Missing;
    if (fileName.empty())
        return refuse(problem, "no network file name");
    struct stat info{};
    // Only a stat failure with ENOENT counts as missing. Other stat failures go on to the reader,
    // which reports them as unreadable.
    if (::stat(fileName.c_str(), &info) != 0 && errno == ENOENT)
        return refuse(problem, fileName + ": no such file");
    loadFailure = LoadFailure::Unreadable;
    std::string content, reason;
    if (!readRegularFile(fileName, NetworkFileCheck::kMaxFileBytes, content, reason))
        return refuse(problem, fileName + ": " + reason);
    loadFailure = LoadFailure::Damaged;
    // The text is checked before FANN parses it.
    if (reason = NetworkFileCheck::checkText(content); !reason.empty())
        return refuse(problem, fileName + ": " + reason);
    {
        MemoryFile memory(content);
        // If the memory stream could not be opened, network stays null and the refusal below
        // reports it.
        if (memory.file)
            network.reset(fann_create_from_fd(memory.file, fileName.c_str()));
    }
    if (!network)
        return refuse(problem, fileName + ": FANN could not read it");
    if (reason = NetworkFileCheck::checkNetwork(*network); !reason.empty())
    {
        network.reset();
        return refuse(problem, fileName + ": " + reason);
    }
    // FANN writes every number at full length: a network read from terse numbers can come back
    // several times larger, and what the game writes it must be able to read again.
    if (const std::size_t written = writtenBytes(*network); written > NetworkFileCheck::kMaxFileBytes)
    {
        network.reset();
        return refuse(problem, fileName + ": FANN would write it back as " + std::to_string(written) +
                                   " bytes, more than the " + std::to_string(NetworkFileCheck::kMaxFileBytes) +
                                   " a network file may have");
    }
    loadFailure = LoadFailure::None;
    // The counts now come from the file, not from addName.
    inputCount = fann_get_num_input(network.get());
    outputCount = fann_get_num_output(network.get());
    return true;
}

bool NeuronalNetwork::create()
{
    network.reset();
    // The network is built from the counts at this moment: those of addName, or the training
    // data's when trainFromFile sets them.
    network.reset(fann_create_standard(layerCount, inputCount, hiddenCount, outputCount));
    if (!network)
        return false;
    fann_set_activation_steepness_hidden(network.get(), kActivationSteepness);
    fann_set_activation_steepness_output(network.get(), kActivationSteepness);
    fann_set_activation_function_hidden(network.get(), FANN_SIGMOID_SYMMETRIC);
    fann_set_activation_function_output(network.get(), FANN_SIGMOID_SYMMETRIC);
    fann_set_train_stop_function(network.get(), FANN_STOPFUNC_BIT);
    fann_set_bit_fail_limit(network.get(), kBitFailLimit);
    return true;
}

bool NeuronalNetwork::trainFromFile(const std::string& fileName, unsigned maxEpochs, unsigned epochsBetweenReports,
                                    unsigned seed, std::string* problem)
{
    std::string content, reason;
    if (!readRegularFile(fileName, TrainingFileCheck::kMaxFileBytes, content, reason))
        return refuse(problem, fileName + ": " + reason);
    TrainingFileCheck::Counts counts;
    if (reason = TrainingFileCheck::checkText(content, counts); !reason.empty())
        return refuse(problem, fileName + ": " + reason);
    // FANN's first weights come from the samples' range: it reads the first sample blindly.
    if (counts.samples == 0)
        return refuse(problem, fileName + ": no samples to train on");
    fann_train_data* data = nullptr;
    {
        MemoryFile memory(content);
        if (memory.file)
            data = fann_read_train_from_fd(memory.file, fileName.c_str());
    }
    if (!data)
        return refuse(problem, fileName + ": FANN could not read it");
    // The counts FANN parsed must match those the text check found, or the data is dropped.
    if (fann_length_train_data(data) != counts.samples || fann_num_input_train_data(data) != counts.inputs ||
        fann_num_output_train_data(data) != counts.outputs)
    {
        fann_destroy_train(data);
        return refuse(problem, fileName + ": FANN read other counts than the file's");
    }
    bool trained = false;
    // A network is built only when none exists, shaped to the data. An existing network is trained
    // as it is if its shape fits.
    if (!network)
    {
        inputCount = fann_num_input_train_data(data);
        outputCount = fann_num_output_train_data(data);
        if (create())
        {
            // fann_init_weights draws from rand(), so the same seed gives the same starting
            // weights.
            std::srand(seed);
            fann_init_weights(network.get(), data);
        }
    }
    if (network && fann_get_num_input(network.get()) == fann_num_input_train_data(data) &&
        fann_get_num_output(network.get()) == fann_num_output_train_data(data))
    {
        fann_train_on_data(network.get(), data, maxEpochs, epochsBetweenReports, desiredError);
        trained = true;
    }
    fann_destroy_train(data);
    // The refusal runs only when no training happened.
    return trained || refuse(problem, fileName + ": its samples do not fit the network's inputs and outputs");
}

int NeuronalNetwork::save(const std::string& fileName) const
{
    // Without a network or a file name, or when the path exists but is not a regular file, nothing
    // is written. Otherwise fann_save's result is returned.
    if (!network || fileName.empty() || !isAbsentOrRegularFile(fileName))
        return 0;
    return fann_save(network.get(), fileName.c_str());
}
