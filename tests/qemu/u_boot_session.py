#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Runs the driver image and the check application on U-Boot's UEFI layer in QEMU (q35, TCG).

Builds a disk (MBR, one FAT partition holding the two files) with mtools, boots U-Boot headless,
drives its serial console (stop autoboot, load and start the driver, show the PCI headers of the
three functions, load and start the client) and checks what the client reports against what U-Boot
itself assigned. Every wait has a deadline; on any failure the serial log is printed; QEMU is always
ended by its process id. Exit status 0 when every check passes, 1 otherwise.

--show leaves the whole serial output on the terminal as it arrives (scripts/run-on-qemu).
"""

import argparse
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

FIRMWARE = "/usr/lib/u-boot/qemu-x86_64/u-boot.rom"
LOAD_ADDRESS = "0x10000000"
PROMPT = "=> "
FUNCTIONS = ["00:15.0", "00:15.1", "00:15.2"]
ABSENT_FUNCTION = "00:15.3"
# The driver's transfer deadline; a transfer has at most two bounded waits.
TRANSFER_TIMEOUT_TICKS = 1_600_000_000
READ_TICKS_BOUND = 2 * TRANSFER_TIMEOUT_TICKS + TRANSFER_TIMEOUT_TICKS // 2
BAD_INPUT_EXPECTED = {
    "null-packet": "Invalid Parameter",
    "operation-count-0": "Invalid Parameter",
    "operation-count-3": "Unsupported",
    "address-0x80": "Invalid Parameter",
    "read-then-write": "Unsupported",
    "base-address-null": "Invalid Parameter",
    "bus-frequency-null": "Invalid Parameter",
}
SUMMARY = re.compile(r"^I2cCheck summary: .*: (PASS|FAIL)\r*$", re.M)
# Deadlines in seconds for each wait on the console.
BOOT_DEADLINE = 30
COMMAND_DEADLINE = 20
CLIENT_DEADLINE = 60

PARTITION_START_SECTOR = 2048
PARTITION_SECTORS = 16384
FAT_LBA_PARTITION_TYPE = 0x0E
DISK_SIGNATURE = 0x2C0FFEE5
# The one documented way a rendered node text reads back into other values (the parsers store a
# UART's "DEFAULT" baud rate and data bits as 115200 and 8); the client checks it byte by byte.
PATH_VERDICTS_ACCEPTED = ("equal", "equal but for the UART DEFAULT words")


TERMINAL_CONTROL = re.compile(r"\x1b(\[[0-9;?]*[A-Za-z]|[78])")


class Failure(Exception):
    pass


def make_disk(files, disk):
    """An MBR disk with one FAT partition at 1 MiB holding the given files."""
    fat = disk + ".fat"
    if os.path.exists(fat):
        os.remove(fat)
    subprocess.run(["mformat", "-C", "-i", fat, "-T", str(PARTITION_SECTORS), "-h", "2", "-s", "32",
                    "-N", "12345678", "-v", "I2CDXE", "::"], check=True)
    subprocess.run(["mcopy", "-i", fat] + files + ["::"], check=True)
    with open(fat, "rb") as f:
        partition = f.read()
    mbr = bytearray(512)
    mbr[440:444] = struct.pack("<I", DISK_SIGNATURE)
    # Status, CHS start (unused), type, CHS end (unused), first LBA, sector count.
    mbr[446:462] = struct.pack("<B3sB3sII", 0, b"\xfe\xff\xff", FAT_LBA_PARTITION_TYPE, b"\xfe\xff\xff",
                               PARTITION_START_SECTOR, len(partition) // 512)
    mbr[510:512] = b"\x55\xaa"
    with open(disk, "wb") as f:
        f.write(mbr)
        f.write(bytes(512 * (PARTITION_START_SECTOR - 1)))
        f.write(partition)
    os.remove(fat)


def qemu_command(disk):
    command = ["qemu-system-x86_64", "-M", "q35", "-accel", "tcg", "-m", "512", "-nographic",
               "-no-reboot", "-nic", "none", "-bios", FIRMWARE,
               "-drive", "if=none,id=d0,format=raw,file=" + disk,
               "-device", "virtio-blk-pci,drive=d0",
               "-device", "edu,addr=15.0,multifunction=on",
               "-device", "edu,addr=15.1", "-device", "edu,addr=15.2"]
    return command


class Console:
    """The serial console of a running QEMU: what it printed, and typing into it."""

    def __init__(self, process, show):
        self.process = process
        self.show = show
        self.log = ""
        self.cursor = 0  # waits look only at output after what an earlier wait consumed

    def _read(self, until):
        remaining = until - time.monotonic()
        if remaining <= 0:
            return False
        ready, _, _ = select.select([self.process.stdout], [], [], min(remaining, 0.2))
        if not ready:
            return True
        data = os.read(self.process.stdout.fileno(), 65536)
        if not data:
            raise Failure("QEMU closed its console (exit status %s)" % self.process.poll())
        text = data.decode("utf-8", errors="replace")
        self.log += text
        if self.show:
            # U-Boot's terminal queries would make the person's terminal answer into its input.
            sys.stdout.write(TERMINAL_CONTROL.sub("", text))
            sys.stdout.flush()
        return True

    def expect(self, pattern, deadline, what):
        """Waits until pattern (a regular expression) appears after the cursor."""
        until = time.monotonic() + deadline
        regex = re.compile(pattern, re.M)
        while True:
            match = regex.search(self.log, self.cursor)
            if match:
                self.cursor = match.end()
                return match
            if not self._read(until):
                raise Failure("no %s within %d s" % (what, deadline))

    def type(self, text):
        self.process.stdin.write(text.encode())
        self.process.stdin.flush()

    def run(self, command, deadline=COMMAND_DEADLINE):
        """Types a command at the prompt; returns what it printed before the next prompt."""
        self.type(command + "\n")
        self.expect(re.escape(command) + r"\r?\n", deadline, "echo of '%s'" % command)
        start = self.cursor
        self.expect(re.escape(PROMPT), deadline, "prompt after '%s'" % command)
        return self.log[start:self.cursor - len(PROMPT)]


def pci_bar0(console, function):
    bus, rest = function.split(":")
    device, number = rest.split(".")
    output = console.run("pci display.l %x.%x.%x 0 10" % (int(bus, 16), int(device, 16), int(number, 16)))
    match = re.search(r"^00000010: ([0-9a-f]{8}) ([0-9a-f]{8})", output, re.M)
    if not match:
        raise Failure("no BAR0 in U-Boot's pci display of %s" % function)
    low, high = int(match.group(1), 16), int(match.group(2), 16)
    if low & 1:
        raise Failure("BAR0 of %s is an I/O BAR" % function)
    address = low & ~0xF
    if (low & 0x6) == 0x4:
        address |= high << 32
    return address


def application_failed(output):
    """Lines in which U-Boot reports that an image it started failed."""
    return [line for line in output.splitlines() if re.search(r"fail|error", line, re.I)]


def check_client(output, bars):
    """The client's report against U-Boot's own view of the PCI functions. Returns the faults."""
    faults = []
    instances = re.findall(r"^instance (\d+): pci (\S+) base 0x([0-9A-F]+) \((.+?)\)", output, re.M)
    after = re.findall(r"^after (\d+): pci (\S+) base 0x([0-9A-F]+) \((.+?)\)", output, re.M)
    found = sorted((where, int(base, 16)) for _, where, base, _ in instances)
    found_after = sorted((where, int(base, 16)) for _, where, base, _ in after)

    locations = [where for where, _ in found]
    if locations != FUNCTIONS:
        faults.append("instances at %s, expected one each at %s" % (locations, FUNCTIONS))
    if ABSENT_FUNCTION in locations:
        faults.append("an instance for the absent function %s" % ABSENT_FUNCTION)
    for where, base in found:
        if where in bars and base != bars[where]:
            faults.append("%s: BaseAddress 0x%X, U-Boot assigned BAR0 0x%X" % (where, base, bars[where]))
    for _, where, _, status in instances:
        if status != "Success":
            faults.append("%s: GetBaseAddress gave %s" % (where, status))

    bad = re.findall(r"^bad input (\d+) (\S+): (.+?)\r*$", output, re.M)
    if len(bad) != len(instances) * len(BAD_INPUT_EXPECTED):
        faults.append("%d bad-input results for %d instances" % (len(bad), len(instances)))
    for index, case, status in bad:
        if BAD_INPUT_EXPECTED.get(case) != status:
            faults.append("instance %s, %s: %s, expected %s" % (index, case, status, BAD_INPUT_EXPECTED.get(case)))

    reads = re.findall(r"^read (\d+) at 0x\w+: (.+?) after (\d+) ticks", output, re.M)
    if len(reads) != len(instances):
        faults.append("%d one-byte reads reported for %d instances" % (len(reads), len(instances)))
    for index, status, ticks in reads:
        if status not in ("Device Error", "Time out"):
            faults.append("read on instance %s (no I2C controller there) gave %s" % (index, status))
        if int(ticks) > READ_TICKS_BOUND:
            faults.append("read on instance %s took %s ticks, past the bound %d" % (index, ticks, READ_TICKS_BOUND))

    if not re.search(r"^PCI enumeration complete installed: Success", output, re.M):
        faults.append("the enumeration-complete protocol was not installed")
    if found_after != found:
        faults.append("after enumeration complete: %s, before: %s" % (found_after, found))

    paths = re.findall(r"^path (\d+) (\S+): (.+?), (\d+) bytes: ", output, re.M)
    unconverted = re.findall(r"^path (\d+) (\S+): (no well-formed path|not converted.*?)\r*$", output, re.M)
    if not paths:
        faults.append("no firmware device path converted")
    if not any(origin == "image-file-path" for _, origin, _, _ in paths):
        faults.append("the client's own FilePath was not converted")
    for index, origin, verdict, _ in paths:
        if verdict not in PATH_VERDICTS_ACCEPTED:
            faults.append("device path %s (%s): %s" % (index, origin, verdict))
    for index, origin, why in unconverted:
        faults.append("device path %s (%s): %s" % (index, origin, why))

    summary = SUMMARY.search(output)
    if not summary or summary.group(1) != "PASS":
        faults.append("summary line: %s" % (summary.group(0).strip() if summary else "missing"))
    return faults


def session(args, work):
    disk = os.path.join(work, "disk.img")
    make_disk([args.driver, args.client], disk)
    started = time.monotonic()
    process = subprocess.Popen(qemu_command(disk), stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    console = Console(process, args.show)
    try:
        console.expect(r"Hit any key to stop autoboot", BOOT_DEADLINE, "autoboot countdown")
        console.type(" ")
        console.expect(re.escape(PROMPT), COMMAND_DEADLINE, "prompt after stopping autoboot")

        console.run("virtio scan")
        bars = {function: pci_bar0(console, function) for function in FUNCTIONS}

        loaded = console.run("load virtio 0:1 %s %s" % (LOAD_ADDRESS, os.path.basename(args.driver)))
        if "bytes read" not in loaded:
            raise Failure("the driver did not load: %s" % loaded.strip())
        driver = console.run("bootefi " + LOAD_ADDRESS)
        if application_failed(driver):
            raise Failure("the driver returned an error: %s" % application_failed(driver))

        loaded = console.run("load virtio 0:1 %s %s" % (LOAD_ADDRESS, os.path.basename(args.client)))
        if "bytes read" not in loaded:
            raise Failure("the client did not load: %s" % loaded.strip())
        console.type("bootefi %s\n" % LOAD_ADDRESS)
        start = console.cursor
        console.expect(SUMMARY.pattern, CLIENT_DEADLINE, "summary line from the client")
        summary = console.log[console.log.rfind("I2cCheck summary", 0, console.cursor):console.cursor].strip()
        console.expect(re.escape(PROMPT), COMMAND_DEADLINE, "prompt after the client")
        output = console.log[start:console.cursor]

        faults = check_client(output, bars)
        if faults:
            raise Failure("; ".join(faults))
        elapsed = time.monotonic() - started
        print("" if args.show else summary)
        print("U-Boot session passed in %.1f s (BAR0 %s)" %
              (elapsed, ", ".join("%s 0x%X" % (f, bars[f]) for f in FUNCTIONS)))
        return 0
    except Failure as failure:
        if not args.show:
            print("---- serial log ----")
            print(console.log.replace("\x1b", "<ESC>"))
            print("---- end of serial log ----")
        print("\nFAILED: %s" % failure if args.show else "FAILED: %s" % failure)
        return 1
    finally:
        if process.poll() is None:
            os.kill(process.pid, signal.SIGKILL)
        process.wait()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--driver", required=True, help="the driver image (I2cDxe.efi)")
    parser.add_argument("--client", required=True, help="the check application (I2cCheck.efi)")
    parser.add_argument("--show", action="store_true", help="copy the serial output to the terminal")
    args = parser.parse_args()
    for tool in ("qemu-system-x86_64", "mformat", "mcopy"):
        if shutil.which(tool) is None:
            print("FAILED: %s not found (scripts/ensure-tools installs it)" % tool)
            return 1
    if not os.path.exists(FIRMWARE):
        print("FAILED: %s not found (scripts/ensure-tools installs u-boot-qemu)" % FIRMWARE)
        return 1
    # A test runner's timeout ends us with SIGTERM: leave through the clean-up that ends QEMU.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(1))
    with tempfile.TemporaryDirectory(prefix="i2cdxe-qemu-") as work:
        return session(args, work)


if __name__ == "__main__":
    sys.exit(main())
