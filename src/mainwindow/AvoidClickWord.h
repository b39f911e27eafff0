#pragma once

// The results view ignores clicks while this is set: the lookup holds it
// from its start until it has written the view, a find while it moves the
// selection. Each holder counts, so a find that ends during a lookup does
// not let clicks through before the lookup ends.
class AvoidClickWord {
public:
    bool isSet() const { return holders_ > 0; }
    void hold() { ++holders_; }
    void release()
    {
        if (holders_ > 0)
            --holders_;
    }

    // Holds the flag for the lifetime of the object.
    class Holder {
    public:
        explicit Holder(AvoidClickWord &flag) : flag_(flag) { flag_.hold(); }
        ~Holder() { flag_.release(); }
        Holder(const Holder &) = delete;
        Holder &operator=(const Holder &) = delete;

    private:
        AvoidClickWord &flag_;
    };

private:
    int holders_ = 0;
};
