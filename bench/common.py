"""What the benchmarks' summaries read alike: the rounds hyperfine exported as JSON, the files
of peak resident memory, and the machine's load during the rounds (bench/common.sh writes it).
The summaries beside this file import it from their own folder."""
import glob
import json
import os
import statistics


def rounds_of(folder, pattern):
    """command name -> {"wall": [every run], "cpu": [each round], "rounds": [median wall of each
    round]}, over hyperfine's JSON files in the folder whose names match the pattern."""
    runs = {}
    for path in sorted(glob.glob(os.path.join(folder, pattern))):
        with open(path) as f:
            for result in json.load(f)["results"]:
                r = runs.setdefault(result["command"], {"wall": [], "cpu": [], "rounds": []})
                r["wall"] += result["times"]
                # hyperfine gives the mean user and system time of a round's runs; with one run
                # a round (the default) that is the run's own figure.
                r["cpu"].append(result["user"] + result["system"])
                r["rounds"].append(statistics.median(result["times"]))
    return runs


def read_memory(path):
    """label -> [peak resident memory of every run, KB], in the order of the file (a label, a
    tab and the KB a line); empty when not measured."""
    memory = {}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.strip():
                    label, kb = line.rstrip("\n").split("\t")
                    memory.setdefault(label, []).append(int(kb))
    return memory


def read_load(path):
    """"loadavg" -> [each round], "busy"/"steal"/"cores" -> number; only "loadavg" when not
    measured."""
    load = {"loadavg": []}
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                if line.strip():
                    key, value = line.rstrip("\n").split("\t")
                    if key == "loadavg":
                        load["loadavg"].append(float(value))
                    else:
                        load[key] = float(value)
    return load


def averages_text(averages, what):
    return (f"1-minute load average {statistics.median(averages):.1f} ({min(averages):.1f}-"
            f"{max(averages):.1f}) before the {len(averages)} {what}")


def load_text(load):
    """One line saying how loaded the machine was during the rounds."""
    a = load["loadavg"]
    if not a:
        return "load: not measured"
    text = "load during the rounds: " + averages_text(a, "rounds")
    if "cores" in load:
        text += f" on {load['cores']:.0f} cores"
    if "busy" in load:
        text += (f"; processors busy {load['busy']:.0f} % of the rounds' time (this benchmark's own work "
                 f"included), {load.get('steal', 0):.0f} % taken by the host")
    return text


def spread(values):
    return statistics.median(values), min(values), max(values)
