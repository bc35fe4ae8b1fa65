// SPDX-License-Identifier: MIT
// The transfer engine and Transfer on one controller model: register orders, command sequences,
// bad packets, aborts and the three deadlines.
#include <gtest/gtest.h>

#include <vector>

#include "i2c/dw_i2c_registers.h"
#include "include/efi_i2c.h"
#include "tests/transfer/model_bus.h"
#include "tests/transfer/recording_target.h"

namespace {

// Drives the transfer engine and the protocol's Transfer against one controller model and judges
// each call from three sides: the status returned, the register trace, and the bus conditions
// logged by the target. Transfer goes through the controller record and so uses the speed stored
// there, while the engine's own entry takes just a register base. Failures are produced by model
// faults, by an address nobody answers, or by moving the simulated clock at a chosen register
// access. Tests that call other operations first clear the trace before the transfer they examine.
constexpr uint8_t TargetAddress = 0x50;

class TransferTest : public ::testing::Test {
 protected:
  // Adding the target to the model here gives address 0x50 something that answers; 0x51 is left
  // without a target for the abort tests.
  TransferTest() : Target(Bus.Model.AddTarget<RecordingTarget>(TargetAddress)) {}

  // Count defaults to the number of operations given. Any other value is sent as it is, so the
  // packet can claim more or fewer operations than were filled in, such as 3 with two present.
  // Copying stops at two, the room in this packet type.
  EFI_STATUS Send(UINTN Address, std::vector<EFI_I2C_OPERATION> Operations, UINTN Count = ~0ull) {
    EFI_I2C_REQUEST_PACKET_2 Packet{};
    Packet.OperationCount = Count != ~0ull ? Count : Operations.size();
    for (size_t I = 0; I < Operations.size() && I < 2; I++) {
      Packet.Operation[I] = Operations[I];
    }
    return Instance.Protocol()->Transfer(Instance.Protocol(), Address,
                                         (EFI_I2C_REQUEST_PACKET *)&Packet);
  }
  // An empty vector gives length 0, which leaves that phase out; its pointer may then be null, and
  // the engine must accept that as long as the other phase has bytes.
  EFI_STATUS BusTransfer(std::vector<uint8_t> Bytes, std::vector<uint8_t> &Received,
                         uint8_t Address = TargetAddress) {
    return DriverUnderTest().I2cBusTransfer(ModelBus::Base, Address, (UINT32)Bytes.size(),
                                            Bytes.data(), (UINT32)Received.size(), Received.data());
  }
  // Starts from a default fault record, so a second call replaces the earlier faults and does not
  // add to them. Set is a plain function pointer, so a lambda passed here cannot capture.
  void Faults(void (*Set)(ControllerFaults &)) {
    ControllerFaults F;
    Set(F);
    Bus.Model.SetFaults(F);
  }

  // The order matters: Target's initializer uses Bus, and Instance must be destroyed before the
  // bus is detached.
  ModelBus Bus;
  TestInstance Instance;
  RecordingTarget &Target;
};

// The operation points into the caller's vector, which must outlive the transfer and must not be
// resized before it.
EFI_I2C_OPERATION WriteOp(std::vector<uint8_t> &Bytes) {
  return {0, (UINT32)Bytes.size(), Bytes.data()};
}
// The vector's size is the number of bytes asked for, and they arrive in place.
EFI_I2C_OPERATION ReadOp(std::vector<uint8_t> &Bytes) {
  return {I2C_FLAG_READ, (UINT32)Bytes.size(), Bytes.data()};
}

TEST_F(TransferTest, ProgramsTheControllerInOrderAndShutsItDownAfterwards) {
  std::vector<uint8_t> Received;
  ASSERT_EQ(BusTransfer({0xA5}, Received), EFI_SUCCESS);

  // The core takes its timing, target address and control settings while disabled, so those writes
  // all lie between IC_ENABLE 0 and IC_ENABLE 1. Stale interrupt and abort state is cleared by
  // reads before the controller is enabled again.
  const std::vector<RegisterAccess> SetUp = {
      R(IC_CON, 0x65),        R(IC_CON, 0x65),        W(IC_ENABLE, 0),
      R(IC_CLR_INTR, 0),      R(IC_CLR_TX_ABRT, 0),   W(IC_SDA_HOLD, 0x001E001E),
      W(IC_FS_SCL_HCNT, 193), W(IC_FS_SCL_LCNT, 313), W(IC_TAR, TargetAddress),
      W(IC_CON, 0x65),        W(IC_ENABLE, 1),
  };
  // Must stop the test on failure, since the iterator range below would otherwise run past the end
  // of the trace.
  ASSERT_GE(Bus.Trace.size(), SetUp.size() + 4);
  EXPECT_EQ(std::vector<RegisterAccess>(Bus.Trace.begin(), Bus.Trace.begin() + SetUp.size()),
            SetUp);

  // Shut-down: read-modify-write of IC_ENABLE, then IC_EN polled until it reads 0.
  auto ShutDown = std::find(Bus.Trace.rbegin(), Bus.Trace.rend(), W(IC_ENABLE, 0));
  ASSERT_NE(ShutDown, Bus.Trace.rend());
  // The search ran backwards, because the set-up also writes IC_ENABLE 0 and the last such write
  // is the one wanted. On a reverse iterator, std::next gives the access made just before it.
  EXPECT_EQ(*std::next(ShutDown), R(IC_ENABLE, 1));
  // Walks from the end of the trace back to the disable, so nothing but status polls may follow
  // that write.
  for (auto Poll = Bus.Trace.rbegin(); Poll != ShutDown; ++Poll) {
    EXPECT_EQ(Poll->Offset, IC_ENABLE_STATUS);
  }
  EXPECT_EQ(Bus.Trace.back(), R(IC_ENABLE_STATUS, 0));
  EXPECT_FALSE(Bus.Model.EnableBitSet());
  EXPECT_EQ(Target.Log, "S(w) WA5 P");

  // Aborts are seen in the raw status; the interrupt mask is neither read nor written.
  for (const RegisterAccess &A : Bus.Trace) {
    EXPECT_NE(A.Offset, IC_INTR_STAT) << A;
    EXPECT_NE(A.Offset, IC_INTR_MASK) << A;
  }
  // Without this, the loop above would also pass for an engine that never looked for aborts at
  // all.
  EXPECT_NE(std::find_if(Bus.Trace.begin(), Bus.Trace.end(),
                         [](const RegisterAccess &A) { return A.Offset == IC_RAW_INTR_STAT; }),
            Bus.Trace.end());
}

// Commands holds the expected IC_DATA_CMD values: the data byte in the low eight bits, 0x100 for a
// read and 0x200 for STOP. So 0x2A5 is the byte 0xA5 with STOP, and 0x300 is a last read.
struct CommandCase {
  const char *Name;
  std::vector<uint8_t> Written;
  size_t ReadLength;
  std::vector<uint32_t> Commands;
  const char *BusEvents;
};
void PrintTo(const CommandCase &Case, std::ostream *Out) { *Out << Case.Name; }

class CommandSequence : public TransferTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(CommandSequence, FeedsBytesAndReadCommandsWithStopOnTheLast) {
  const CommandCase &Case = GetParam();
  std::vector<uint8_t> Received(Case.ReadLength);
  ASSERT_EQ(BusTransfer(Case.Written, Received), EFI_SUCCESS);
  EXPECT_EQ(Bus.WritesTo(IC_DATA_CMD), Case.Commands);
  EXPECT_EQ(Target.Log, Case.BusEvents);
  for (size_t I = 0; I < Received.size(); I++) {
    // The target counts up from 0xC0, so a lost, repeated or swapped byte shows up as a wrong
    // value.
    EXPECT_EQ(Received[I], 0xC0 + I);
  }
}

// The cases cover a write alone, a read alone and both together, with single bytes as well, where
// the first command is also the last and must carry STOP.
INSTANTIATE_TEST_SUITE_P(
    Phases, CommandSequence,
    ::testing::Values(
        CommandCase{"WriteOne", {0xA5}, 0, {0x2A5}, "S(w) WA5 P"},
        CommandCase{"ReadOne", {}, 1, {0x300}, "S(r) R P"},
        CommandCase{"WriteThree", {0x10, 0x20, 0x30}, 0, {0x10, 0x20, 0x230}, "S(w) W10 W20 W30 P"},
        CommandCase{"ReadThree", {}, 3, {0x100, 0x100, 0x300}, "S(r) R R R P"},
        // The last write byte has no STOP, so the reads follow a repeated START.
        CommandCase{"WriteTwoReadThree",
                    {0x01, 0x02},
                    3,
                    {0x01, 0x02, 0x100, 0x100, 0x300},
                    "S(w) W01 W02 Sr(r) R R R P"}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Forty bytes each way cannot fit into FIFOs two entries deep, so the engine has to wait for
// transmit room and empty the receive side while it is still issuing reads. The last byte is 0xC0
// + 39 = 0xE7, below the point where the target's counter would wrap.
TEST_F(TransferTest, LongTransfersWaitForRoomInSmallFifos) {
  Bus.Model.SetFifoDepth(2);
  std::vector<uint8_t> Written(40, 0x5A), Received(40);
  ASSERT_EQ(BusTransfer(Written, Received), EFI_SUCCESS);
  EXPECT_EQ(Received.front(), 0xC0);
  EXPECT_EQ(Received.back(), 0xC0 + 39);
}

// The single P at the end shows that the bus is not released between the address byte and the
// read.
TEST_F(TransferTest, ATwoOperationPacketIsOneWriteThenReadTransaction) {
  std::vector<uint8_t> Written = {0x10}, Received(2);
  ASSERT_EQ(Send(TargetAddress, {WriteOp(Written), ReadOp(Received)}), EFI_SUCCESS);
  EXPECT_EQ(Target.Log, "S(w) W10 Sr(r) R R P");
  EXPECT_EQ(Received, (std::vector<uint8_t>{0xC0, 0xC1}));
}

// Two packets are two transactions: each ends with its own STOP, so the read begins with S and not
// with Sr.
TEST_F(TransferTest, OneOperationPacketsWriteOrRead) {
  std::vector<uint8_t> Written = {0x33}, Received(1);
  ASSERT_EQ(Send(TargetAddress, {WriteOp(Written)}), EFI_SUCCESS);
  ASSERT_EQ(Send(TargetAddress, {ReadOp(Received)}), EFI_SUCCESS);
  EXPECT_EQ(Target.Log, "S(w) W33 P S(r) R P");
  EXPECT_EQ(Received[0], 0xC0);
}

// Requests refused before any register is touched.
struct RefusedCase {
  const char *Name;
  UINTN Address;
  std::vector<UINT32> Flags;  // one operation of one byte per entry
  // Sent as OperationCount, whatever the number of entries in Flags.
  UINTN Count;
  EFI_STATUS Status;
};
void PrintTo(const RefusedCase &Case, std::ostream *Out) { *Out << Case.Name; }

class RefusedRequest : public TransferTest, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedRequest, LeavesTheControllerUntouched) {
  const RefusedCase &Case = GetParam();
  // Neither value is one the target would send first (0xC0), so a read that ran in spite of the
  // refusal would be noticed. Two buffers limit Flags to two entries.
  std::vector<uint8_t> Buffers[2] = {{0x11}, {0x22}};
  std::vector<EFI_I2C_OPERATION> Operations;
  for (size_t I = 0; I < Case.Flags.size(); I++) {
    Operations.push_back({Case.Flags[I], 1, Buffers[I].data()});
  }
  EXPECT_EQ(Send(Case.Address, Operations, Case.Count), Case.Status);
  EXPECT_TRUE(Bus.Trace.empty());
  EXPECT_EQ(Buffers[0][0], 0x11);
  EXPECT_EQ(Buffers[1][0], 0x22);
}

// 0x150 cut down to eight bits would be 0x50, the target's own address, so the range test must use
// the full width. The flags accepted are 0 and 1, and the one pair allowed is a write followed by
// a read. A count of 3 has to be refused from the count alone, as the packet holds just two
// operations.
INSTANTIATE_TEST_SUITE_P(
    Packets, RefusedRequest,
    ::testing::Values(RefusedCase{"AddressAbove7Bits", 0x80, {0}, 1, EFI_INVALID_PARAMETER},
                      RefusedCase{
                          "AddressWhoseLowByteIsValid", 0x150, {0}, 1, EFI_INVALID_PARAMETER},
                      RefusedCase{"NoOperations", 0x50, {0}, 0, EFI_INVALID_PARAMETER},
                      RefusedCase{"ThreeOperations", 0x50, {0, 1}, 3, EFI_UNSUPPORTED},
                      RefusedCase{"UnknownFlag", 0x50, {2}, 1, EFI_UNSUPPORTED},
                      RefusedCase{"ReadThenWrite", 0x50, {1, 0}, 2, EFI_UNSUPPORTED},
                      RefusedCase{"TwoWrites", 0x50, {0, 0}, 2, EFI_UNSUPPORTED},
                      RefusedCase{"TwoReads", 0x50, {1, 1}, 2, EFI_UNSUPPORTED},
                      RefusedCase{"WriteThenUnknownFlag", 0x50, {0, 3}, 2, EFI_UNSUPPORTED},
                      RefusedCase{"UnknownFlagThenRead", 0x50, {4, 1}, 2, EFI_UNSUPPORTED}),
    [](const auto &Info) { return std::string(Info.param.Name); });

// Called directly, because Send always passes a packet.
TEST_F(TransferTest, ANullPacketIsRefused) {
  EXPECT_EQ(Instance.Protocol()->Transfer(Instance.Protocol(), TargetAddress, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_TRUE(Bus.Trace.empty());
}

// A nonzero length needs a buffer, and at least one length must be nonzero: the third call has two
// good pointers and is still refused.
TEST_F(TransferTest, MissingBuffersAndEmptyTransfersAreInvalid) {
  uint8_t Byte = 0;
  EXPECT_EQ(DriverUnderTest().I2cBusTransfer(ModelBus::Base, TargetAddress, 1, nullptr, 0, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(DriverUnderTest().I2cBusTransfer(ModelBus::Base, TargetAddress, 0, &Byte, 1, nullptr),
            EFI_INVALID_PARAMETER);
  EXPECT_EQ(DriverUnderTest().I2cBusTransfer(ModelBus::Base, TargetAddress, 0, &Byte, 0, &Byte),
            EFI_INVALID_PARAMETER);
  std::vector<uint8_t> Empty;
  // The same rule seen through the protocol: a read operation of length 0 with nothing to write.
  EXPECT_EQ(Send(TargetAddress, {ReadOp(Empty)}), EFI_INVALID_PARAMETER);
  EXPECT_TRUE(Bus.Trace.empty());
}

TEST_F(TransferTest, AnUnansweredAddressAbortsAndClearsTheAbort) {
  std::vector<uint8_t> Received(2);
  ASSERT_EQ(BusTransfer({}, Received, 0x51), EFI_DEVICE_ERROR);
  // Finds the first status read that shows the abort. The engine must react at once: clear the
  // abort, then read and clear IC_ENABLE for the shut-down.
  auto Abort = std::find_if(Bus.Trace.begin(), Bus.Trace.end(), [](const RegisterAccess &A) {
    return A.Offset == IC_RAW_INTR_STAT && (A.Value & IC_INTR_R_TX_ABRT) != 0;
  });
  ASSERT_NE(Abort, Bus.Trace.end());
  EXPECT_EQ(*std::next(Abort), R(IC_CLR_TX_ABRT, 1));
  EXPECT_EQ(*std::next(Abort, 2), R(IC_ENABLE, 1));
  EXPECT_EQ(*std::next(Abort, 3), W(IC_ENABLE, 0));
  // Read from the model after the transfer, so that a leftover abort cannot be taken for a failure
  // of the next one.
  EXPECT_EQ(Bus.Model.ReadRegister(IC_RAW_INTR_STAT, 4) & IC_INTR_R_TX_ABRT, 0u);
  EXPECT_FALSE(Bus.Model.EnableBitSet());
}

struct MaskedAbortCase {
  const char *Name;
  uint8_t Address;
  std::vector<uint8_t> Written;
  size_t ReadLength;
  // Which data byte is refused, counting from 1; 0 refuses none, and the abort then comes from the
  // address.
  unsigned RefusedByte;
};
void PrintTo(const MaskedAbortCase &Case, std::ostream *Out) { *Out << Case.Name; }

class MaskLeftAtZero : public TransferTest,
                       public ::testing::WithParamInterface<MaskedAbortCase> {};

// An earlier user of the controller left every interrupt masked: the abort is still seen, at
// once, and the mask stays as it was.
TEST_P(MaskLeftAtZero, EveryAbortIsStillADeviceError) {
  const MaskedAbortCase &Case = GetParam();
  Bus.Model.WriteRegister(IC_INTR_MASK, 4, 0);
  // Built by hand, since the byte number comes from the test parameter and the lambda taken by
  // Faults could not capture it.
  ControllerFaults F;
  F.NackDataByte = Case.RefusedByte;
  Bus.Model.SetFaults(F);
  std::vector<uint8_t> Received(Case.ReadLength);
  EXPECT_EQ(BusTransfer(Case.Written, Received, Case.Address), EFI_DEVICE_ERROR);
  // An abort noticed only through the deadline would take the whole timeout; a hundredth of it
  // shows that the status was what ended the transfer.
  EXPECT_LT(Bus.Clock.Now(), TRANSFER_TIMEOUT_TICKS / 100);
  EXPECT_EQ(Bus.Model.ReadRegister(IC_INTR_MASK, 4), 0u);
  EXPECT_EQ(Bus.Model.ReadRegister(IC_RAW_INTR_STAT, 4) & IC_INTR_R_TX_ABRT, 0u);
  EXPECT_FALSE(Bus.Model.EnableBitSet());
}

// In the last case the refused byte is also the final command, so the abort has to be noticed when
// nothing is left to queue.
INSTANTIATE_TEST_SUITE_P(
    Aborts, MaskLeftAtZero,
    ::testing::Values(MaskedAbortCase{"WriteToAnAbsentAddress", 0x51, {0x01}, 0, 0},
                      MaskedAbortCase{"ReadFromAnAbsentAddress", 0x51, {}, 2, 0},
                      MaskedAbortCase{"WriteThenReadFromAnAbsentAddress", 0x51, {0x01}, 2, 0},
                      MaskedAbortCase{"RefusedLastDataByte", TargetAddress, {0x01, 0x02}, 0, 2}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(TransferTest, ARefusedDataByteAbortsTheRest) {
  ControllerFaults F;
  F.NackDataByte = 2;
  Bus.Model.SetFaults(F);
  std::vector<uint8_t> Received;
  EXPECT_EQ(BusTransfer({0x01, 0x02, 0x03}, Received), EFI_DEVICE_ERROR);
  // The fault refuses 0x02 before the target logs it, and 0x03 is never sent; STOP still ends the
  // transaction.
  EXPECT_EQ(Target.Log, "S(w) W01 P");
}

TEST_F(TransferTest, AnAbortRaisedAfterThePassAbortTestIsStillAFailure) {
  // The last byte is refused while the engine is between its abort test and its idle test:
  // time jumps right after an abort test that came back clear, once every command is queued.
  ControllerFaults F;
  F.NackDataByte = 2;
  Bus.Model.SetFaults(F);
  bool Queued = false, Jumped = false;
  // The hook runs after the status has been read from the model but before the engine receives it.
  // The engine therefore acts on a clear status that is already out of date. 0x202 is the last
  // byte, 0x02, with STOP.
  Bus.AfterAccess = [&](const RegisterAccess &A) {
    if (A == W(IC_DATA_CMD, 0x202)) Queued = true;
    if (Queued && !Jumped && !A.Write && A.Offset == IC_RAW_INTR_STAT &&
        (A.Value & IC_INTR_R_TX_ABRT) == 0) {
      Jumped = true;
      Bus.Clock.Advance(1000000);
    }
  };
  std::vector<uint8_t> Received;
  EXPECT_EQ(BusTransfer({0x01, 0x02}, Received), EFI_DEVICE_ERROR);
  // Shows that the hook found its moment; otherwise the test could pass without reaching the case
  // it is about.
  EXPECT_TRUE(Jumped);
  EXPECT_EQ(Target.Log, "S(w) W01 P");
  EXPECT_EQ(Bus.Model.ReadRegister(IC_RAW_INTR_STAT, 4) & IC_INTR_R_TX_ABRT, 0u);
  EXPECT_FALSE(Bus.Model.EnableBitSet());
}

TEST_F(TransferTest, EnableNeverSeenTimesOutLeavingTheControllerEnabled) {
  // Each counter read advances the clock by a sixteenth of the timeout, so the deadline passes
  // after a few polls.
  Bus.Clock.SetTicksPerCounterRead(TRANSFER_TIMEOUT_TICKS / 16);
  Faults([](ControllerFaults &F) { F.EnableNeverReported = true; });
  std::vector<uint8_t> Received;
  EXPECT_EQ(BusTransfer({0x01}, Received), EFI_TIMEOUT);
  // This timeout returns without the shut-down: the enable is the last write, and no command has
  // been queued.
  EXPECT_TRUE(Bus.Model.EnableBitSet());
  EXPECT_EQ(Bus.Writes().back(), W(IC_ENABLE, 1));
  EXPECT_TRUE(Bus.WritesTo(IC_DATA_CMD).empty());
}

// Unlike the enable timeout, this one comes after the controller is running, so the shut-down
// follows. With SDA held low no START reaches the target, hence the empty log.
TEST_F(TransferTest, ABusThatNeverFreesTimesOutAndIsDisabled) {
  Bus.Clock.SetTicksPerCounterRead(TRANSFER_TIMEOUT_TICKS / 16);
  Faults([](ControllerFaults &F) { F.SdaHeldLow = true; });
  std::vector<uint8_t> Received(1);
  EXPECT_EQ(BusTransfer({0x01}, Received), EFI_TIMEOUT);
  EXPECT_FALSE(Bus.Model.EnableBitSet());
  EXPECT_EQ(Bus.Trace.back(), R(IC_ENABLE_STATUS, 0));
  EXPECT_EQ(Target.Log, "");
}

TEST_F(TransferTest, FinishingInThePassWhereTheDeadlinePassesSucceeds) {
  // Time jumps past the deadline right after the last command, so the byte is gone by the
  // completion test of the same pass; the counter would be past the deadline too.
  Bus.AfterAccess = [this](const RegisterAccess &A) {
    // 0x201 is the byte 0x01 with STOP, the one command of this transfer, so the jump happens
    // once.
    if (A == W(IC_DATA_CMD, 0x201)) Bus.Clock.Advance(TRANSFER_TIMEOUT_TICKS + 1);
  };
  std::vector<uint8_t> Received;
  EXPECT_EQ(BusTransfer({0x01}, Received), EFI_SUCCESS);
  EXPECT_EQ(Target.Log, "S(w) W01 P");
}

TEST_F(TransferTest, ACounterExactlyAtTheDeadlineHasNotPassedIt) {
  // The first loop pass reads the counter exactly at the deadline; the next pass finds the
  // byte gone.
  Bus.Clock.SetTicksPerCounterRead(TRANSFER_TIMEOUT_TICKS);
  std::vector<uint8_t> Received;
  // The deadline test must be strict: one that treated an equal counter as late would return
  // EFI_TIMEOUT here.
  EXPECT_EQ(BusTransfer({0x01}, Received), EFI_SUCCESS);
  EXPECT_EQ(Target.Log, "S(w) W01 P");
}

struct StuckDisableCase {
  const char *Name;
  bool SdaHeldLow;
  uint8_t Address;
  EFI_STATUS Status;
};
void PrintTo(const StuckDisableCase &Case, std::ostream *Out) { *Out << Case.Name; }

class StuckDisable : public TransferTest, public ::testing::WithParamInterface<StuckDisableCase> {};

// The wait for the controller to report itself disabled is bounded too. When it runs out after a
// good transfer the result becomes EFI_DEVICE_ERROR, but a status that is already an error is
// kept.
TEST_P(StuckDisable, TheShutDownWaitEndsAndAnEarlierErrorStands) {
  Bus.Clock.SetTicksPerCounterRead(TRANSFER_TIMEOUT_TICKS / 16);
  ControllerFaults F;
  F.DisableNeverReported = true;
  F.SdaHeldLow = GetParam().SdaHeldLow;
  Bus.Model.SetFaults(F);
  std::vector<uint8_t> Received;
  EXPECT_EQ(BusTransfer({0x01}, Received, GetParam().Address), GetParam().Status);
  // The enable bit was cleared; it is only the status register that never confirms it.
  EXPECT_FALSE(Bus.Model.EnableBitSet());
}

// AfterTimeout is the case that proves which error wins, since after an abort both candidates are
// EFI_DEVICE_ERROR.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, StuckDisable,
    ::testing::Values(StuckDisableCase{"AfterSuccess", false, TargetAddress, EFI_DEVICE_ERROR},
                      StuckDisableCase{"AfterAbort", false, 0x51, EFI_DEVICE_ERROR},
                      StuckDisableCase{"AfterTimeout", true, TargetAddress, EFI_TIMEOUT}),
    [](const auto &Info) { return std::string(Info.param.Name); });

TEST_F(TransferTest, AVanishedControllerIsNotWritten) {
  std::vector<uint8_t> Received;
  Faults([](ControllerFaults &F) { F.Vanished = ControllerFaults::Vanish::AllOnes; });
  EXPECT_EQ(BusTransfer({0x01}, Received), EFI_DEVICE_ERROR);
  // All ones is recognised from a single IC_CON read, while zero takes the second read as well;
  // neither is followed by any other access.
  EXPECT_EQ(Bus.Trace, (std::vector<RegisterAccess>{R(IC_CON, 0xFFFFFFFF)}));

  Bus.ClearTrace();
  Faults([](ControllerFaults &F) { F.Vanished = ControllerFaults::Vanish::ControlZero; });
  EXPECT_EQ(BusTransfer({0x01}, Received), EFI_DEVICE_ERROR);
  EXPECT_EQ(Bus.Trace, (std::vector<RegisterAccess>{R(IC_CON, 0), R(IC_CON, 0)}));
}

// The band SetBusFrequency chose is what every later transfer programs, in the set-up's own
// order, until Reset; before any, the fixed fast-mode timing.
TEST_F(TransferTest, RunsAtTheSpeedSetUntilReset) {
  struct {
    UINTN Hertz;  // 0: no SetBusFrequency
    uint32_t Hold, HighRegister, High, LowRegister, Low, Control;
  } const Cases[] = {
      {0, 0x001E001E, IC_FS_SCL_HCNT, 193, IC_FS_SCL_LCNT, 313, 0x65},
      {100000, 0x001C001C, IC_SS_SCL_HCNT, 528, IC_SS_SCL_LCNT, 640, 0x63},
      {400000, 0x001C001C, IC_FS_SCL_HCNT, 128, IC_FS_SCL_LCNT, 160, 0x65},
      {1000000, 0x00280028, IC_FS_SCL_HCNT, 30, IC_FS_SCL_LCNT, 80, 0x65},
  };
  // Lists writes alone, because the comparison uses Bus.Writes(), which leaves out the presence
  // and clearing reads.
  const auto SetUpWrites = [](uint32_t Hold, uint32_t HighRegister, uint32_t High,
                              uint32_t LowRegister, uint32_t Low, uint32_t Control) {
    return std::vector<RegisterAccess>{
        W(IC_ENABLE, 0),          W(IC_SDA_HOLD, Hold), W(HighRegister, High), W(LowRegister, Low),
        W(IC_TAR, TargetAddress), W(IC_CON, Control),   W(IC_ENABLE, 1)};
  };
  I2C_HOST_PROTOCOL *P = Instance.Protocol();
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Hertz);
    if (Case.Hertz != 0) ASSERT_EQ(P->SetBusFrequency(P, Case.Hertz), EFI_SUCCESS);
    const std::vector<RegisterAccess> Band = SetUpWrites(Case.Hold, Case.HighRegister, Case.High,
                                                         Case.LowRegister, Case.Low, Case.Control);
    // The second transfer shows that the band is kept and not used up by the first.
    for (int Transfer = 0; Transfer < 2; Transfer++) {
      // SetBusFrequency writes timing registers itself; clearing the trace leaves just what the
      // transfer programs.
      Bus.ClearTrace();
      std::vector<uint8_t> Bytes = {0x01};
      ASSERT_EQ(Send(TargetAddress, {WriteOp(Bytes)}), EFI_SUCCESS);
      const std::vector<RegisterAccess> Writes = Bus.Writes();
      ASSERT_GE(Writes.size(), Band.size());
      EXPECT_EQ(std::vector(Writes.begin(), Writes.begin() + Band.size()), Band);
      // Checks the timing the model really runs at, not just the values written: for 100000 Hz
      // that is 528 counts times the ticks per count.
      EXPECT_EQ(Bus.Model.Timing().High,
                Case.High * DwI2cControllerModel::DefaultTicksPerClockCount);
    }
    // Reset drops the stored band, so the transfer after it uses the fixed counts again, and the
    // next case starts from that state too.
    ASSERT_EQ(P->Reset(P), EFI_SUCCESS);
    Bus.ClearTrace();
    std::vector<uint8_t> Bytes = {0x02};
    ASSERT_EQ(Send(TargetAddress, {WriteOp(Bytes)}), EFI_SUCCESS);
    EXPECT_EQ(Bus.WritesTo(IC_FS_SCL_HCNT), (std::vector<uint32_t>{193}));
    EXPECT_EQ(Bus.WritesTo(IC_CON), (std::vector<uint32_t>{0x65}));
  }
}

// The engine's own entry, which tests and the image runner call, keeps the fixed timing.
TEST_F(TransferTest, TheEngineEntryRunsAtTheFixedTiming) {
  // Stores the standard band in the record. If the engine's entry picked it up, IC_CON would be
  // written as 0x63 and the fast-mode count registers would not be written.
  Instance.Protocol()->SetBusFrequency(Instance.Protocol(), 100000);
  Bus.ClearTrace();
  std::vector<uint8_t> Received;
  ASSERT_EQ(BusTransfer({0x01}, Received), EFI_SUCCESS);
  EXPECT_EQ(Bus.WritesTo(IC_CON), (std::vector<uint32_t>{0x65}));
  EXPECT_EQ(Bus.WritesTo(IC_FS_SCL_HCNT), (std::vector<uint32_t>{193}));
  EXPECT_EQ(Bus.WritesTo(IC_FS_SCL_LCNT), (std::vector<uint32_t>{313}));
}

}  // namespace
