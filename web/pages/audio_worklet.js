// Plays the machine's sound as the page hands it over: 16-bit stereo at the context's rate
// (the card's own; the browser resamples to the device). Playback starts once a short cushion
// is queued; from then on every render quantum that finds too little queued is an underrun.
// The player reports what it consumed and its underruns twice a second.
class StreamPlayer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.ring = new Float32Array(sampleRate * 4 * 2); // four seconds, interleaved
    this.read = 0;
    this.queued = 0; // frames
    this.cushion = Math.round(sampleRate * 0.1);
    this.playing = false;
    this.ended = false;
    this.paused = false;
    this.consumed = 0;
    this.underruns = 0;
    this.quanta = 0;
    this.port.onmessage = (event) => this.receive(event.data);
  }

  receive(message) {
    if (message.samples) {
      const samples = message.samples;
      const frames = samples.length / 2;
      const capacity = this.ring.length / 2;
      if (this.queued + frames > capacity) {
        // The page ran ahead (a stalled context): the oldest sound goes.
        const drop = this.queued + frames - capacity;
        this.read = (this.read + drop * 2) % this.ring.length;
        this.queued -= drop;
      }
      let write = (this.read + this.queued * 2) % this.ring.length;
      for (let i = 0; i < samples.length; ++i) {
        this.ring[write] = samples[i] / 32768;
        write = write + 1 === this.ring.length ? 0 : write + 1;
      }
      this.queued += frames;
      this.ended = false;
      if (!this.playing && this.queued >= this.cushion) this.playing = true;
    }
    if (message.end) this.ended = true;
    if (message.pause !== undefined) this.paused = message.pause;
    if (message.flush) {
      this.queued = 0;
      this.playing = false;
    }
  }

  process(inputs, outputs) {
    const [left, right] = outputs[0];
    const wanted = left.length;
    if (this.playing && !this.paused) {
      const frames = Math.min(wanted, this.queued);
      for (let i = 0; i < frames; ++i) {
        left[i] = this.ring[this.read];
        right[i] = this.ring[this.read + 1];
        this.read = (this.read + 2) % this.ring.length;
      }
      this.queued -= frames;
      this.consumed += frames;
      if (frames < wanted && !this.ended) {
        ++this.underruns;
        this.playing = false; // wait for a cushion again
      }
    }
    if (++this.quanta % Math.max(1, Math.round(sampleRate / 256)) === 0) this.report();
    return true;
  }

  report() {
    this.port.postMessage({ consumed: this.consumed, underruns: this.underruns, queued: this.queued });
  }
}

registerProcessor("stream-player", StreamPlayer);
