// XML layouts: parsed from a stream, every element's attributes read by name,
// as integers and through the name set.
#include "FuzzSupport.h"

#include "KivRTTI/Xml/XmlAttributes.h"
#include "KivRTTI/Xml/XmlReader.h"
#include "KivRTTI/Xml/XmlVisitor.h"

#include <cstring>
#include <sstream>

namespace {

class TouchEverything : public Kiv::Base::XmlVisitor {
public:
    void beginDocument() override { ++mCalls; }
    void endDocument() override { ++mCalls; }
    void startElement(const char* name, const Kiv::Base::XmlAttributes& attributes) override
    {
        mCalls += std::strlen(name);
        touch(attributes);
    }
    // The attributes are read again here, so they must still be valid when the element closes.
    void endElement(const char* name, const Kiv::Base::XmlAttributes& attributes) override
    {
        mCalls += std::strlen(name);
        touch(attributes);
    }
    void text(const char* value) override { mCalls += std::strlen(value); }

    // strlen walks each text to its terminator, so a text without one is read past its end.
    size_t mCalls = 0;

private:
    void touch(const Kiv::Base::XmlAttributes& attributes)
    {
        mCalls += attributes.count();
        for (const char* name : attributes.names()) {
            const char* value = attributes.get(name);
            // A name listed by names() must also be found by get(); the trap keeps a null from
            // reaching strlen.
            if (!value)
                __builtin_trap();
            // The mask adds 0 or 1 even for a negative value: -3 & 1 is 1.
            mCalls += std::strlen(value) + size_t(attributes.getInt(name) & 1);
        }
        // Asked of every element, so names an element lacks are looked up too.
        attributes.get("Name");
        attributes.getInt("Width");
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Kiv::Fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The reader is given this stream's address, so the stream is declared first and outlives it.
    std::istringstream stream(Kiv::Fuzz::asString(data, size));
    Kiv::Base::XmlReader reader(&stream);
    TouchEverything visitor;
    if (!reader.parse(visitor) && reader.errorText().empty())
        __builtin_trap();
    return 0;
}
