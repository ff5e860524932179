# The tests that take longest, with their seconds on a quiet machine: CTest starts the
# costliest first, so that none of them begins last and runs on alone. CTest times every
# run and orders the next by those times; a fresh build has none, and takes these instead.
# A name no test has any longer is passed over.
set(costs
  MorseReception.HandSentAtTheLevelItComesIn 40
  AnalyserOvers.AnOverReadsWholeWhereverAgcIsSwitched 38
  AnalyserOvers.AgcPressedInTheMiddleOfAnOverLosesAndRepeatsNothing 15
  AnalyserOvers.AudioStoppingMidOverWritesItsLastLetters 18
  AnalyserOvers.AudioLateAgainstTheClockLeavesTheOverWhole 14
  AnalyserOvers.FreezeAnywhereInAnOverEndsItThere 9
  AnalyserOvers.AgcSwitchedOnAfterAStopStartsFromTheAudioSince 22
  AnalyserOvers.AudioLostInAnOverIsAGapNotASplice 9
  CloseOvers.EachStationIsReadWholeWhenTheNextFollowsAtOnce 22
  CloseOvers.AReplyOpeningWithOneDotAtAnotherPitchIsReadWhole 35
  SlowerReply.AStationAtHalfTheSpeedOpeningWithDotsReadsThemAsDots 21
  SlowStart.HisFirstLetterIsReadWholeOnTheNarrowDetector 19
  SlowSender.NoStrayLetterInHisSpacesOrThePause 29
  FasterReply.AStationHalfAgainAsFastIsReadFromHisFirstLetter 12
  face_types 30
  MorseReception.DecodesAtTheLevelItComesIn 36
  RttyOnTheBand.AfcKeepsItsStationWhileAnEqualNeighbourSends 30
  RttyOnTheBand.NoiseAndPausesPrintNoMoreThanMinimodem 28
  LoggerLink.LoggerBeforePowerHamlibReadsAndSets 20
  AnalyserOnX.DecodingWakesNotTheXConnectionsReader 9
  ModemDsp.At441And48kHzAsAt8kHz 18
  ModemDsp.RttyAFaintNeighbourDoesNotKeepTheChannel 10
  ModemDsp.RttyAStationFoundWhileSendingKeepsItsLetters 10
  ModemDsp.RttyAFaintStationKeepsTheChannelThroughItsPause 35
  ModemDsp.RttyAStationAtMinus12dBKeepsTheChannelThroughItsPause 9
  BpskSquelch.AStationStartingBesideANeighbourReadsFromItsFirstCharactersWithFrequencyControl 28
  StartFiles.OwnSettingsBehindManyForeignLinesAreKept 16
  RigEchoEndToEnd.TheRigsSplitIsTheStationsSplit 13
  ProgramEnd.EveryWayOutEndsTheProcessWithItsFilesWrittenAndThePortClosed 13
  LoggerLink.LoggerAfterPowerHamlibReadsAndSets 13
  RigCsv.AnImportStoppedHalfWayStoresNothing 12
  DigitalByHand.TypedTextThatWaitsGoesOutBeforeWhatComesAfterIt 12
  SliderClicksEndToEnd.EveryClickOnTheSliderRowsReturnsAndATerminationSignalEndsTheProgram 11
  AnalyserTiming.DecodedTextIsTheSameHoweverLateThePassesCome 11
  RigPace.HeldArrowNeverSendsMoreThanTheLineCarries 10
  RigDbView.ImportKeepsTheWindowAnswering 10
  MorseReception.SignalThereAtTheStartIsRead 10
  PitchJump.AStationAtAnotherPitchIsReadFromItsFirstElementWithAgcOff 20
  StartUpBoxes.SaidOverTheMainWindow 9
  RigCsv.LongImportAnswersAndShowsItsProgress 9
  DigitalOnAir.TypingWithPausesIsSentWhole 9
  SettingsFileTest.ReadingRuleTable 8
  ProgramEnd.ADamagedRigDatabaseIsSaidOnceAndPowerStaysDark 8
  SettingsFileTest.HugeDamagedFileStartsAndClosesWithItsSettings 7
  RigEchoEndToEnd.TheToneSliderSendsTheRigNoPitchItDoesNotMean 7
  RigEchoEndToEnd.TheRigsOwnLevelsAreNotSentBack 7
  TypedIntoTheProgram.XdotoolTypingReachesTheKeyer 7
  RigEchoEndToEnd.AFrequencyAskedForReachesTheRigAfterItsOwnDialMoved 7
  RigEchoEndToEnd.AClientsFrequencyIsCarriedOutWithRitOn 7
  Screens.PolledKenwoodRigAtS9MovesTheNeedleToS9 6
  Screens.PolledCivRigAtS9MovesTheNeedleToS9 6
  RigIniTest.HugeDamagedFileKeepsItsSettingsWithinTheBound 6
  PortsTest.KeysOfTheFileSetTheWindowAndTheTables 6
  MorseReceive.TextsDecodeAtEachSpeed 6
  MenusTest.EntriesOpenTheirWindows 6
  EveryWindow.OfATs2000Station 6
  EveryWindow.OfANewStation 6
  Tuner.DatabaseSurvivesAKillDuringUpdate 5
  SoundcardModemTest.LoopedRecordingIsHeardAgain 5
  SoundcardModemCard.OutputCardFailingHoldsTheTextAndAnUnderrunGoesOn 21
  SetScan.PresetWithAnyOtherButton 5
  SetScan.BandAtLoad 5
  Modems/ModemContract.QueueDrainsThenBackToReceive/Soundcard 5
  FnCsv.LongImportAnswersAndStopsWithItsWindow 5
  DdeService.ToolRequestsExecutesAndPokes 5
  include_check 4
  link_check 10
  Steps.TwoQuickClicksOnTheLargeUpAndDownStepTwice 4
  StateFilesTest.PosLineRules 4
  Screens.PortSettings 4
  Screens.LargeDisplayAndLargeLabels 4
  Screens.ColourAndStyleChooser 4
  RigServiceTest.ToolRequestsExecutesAdvisesAndPokes 4
  RigFormView.RendersThePanel 4
  ProgramEnd.SignalWhileTheStartUpShowsAMessageEndsCleanly 4
  SendQueueTest.AirOrderIsTheOrderTypedAndPasted 4
  DigitalOnAir.DrawnWithTheSubChannelAndTheWaterfall 4
  DigitalByHand.EditsWhileTextWaitsKeepTheOrderTyped 4
  DigitalByHand.EveryKeyGoesOutOnceWhateverTheFocusDoes 4
  KeyerDevice.KeyerUnpluggedWhileTypingKeepsTheText 4
  KeyerDevice.KeyerAwaySendsNothingAndNothingLooksTransmitting 4
  DeviceTest.PaddlePacketAndAntennaSitOnOnePortOnly 4
  BusyNodeTest.LinesEndedByLineFeedsAloneKeepTheBuffersBounded 4
  AccView.RendersAndDrivesTheWindows 4
  SoundcardModemTest.LoopbackThroughFilesOnBothChannelsOffTune 3
  SideToneTest.SampleTooLongForASideToneIsRefusedOnce 3
  Screens.NamesAndValuesStandUnderTheirSliders 3
  Screens.MainWindow 3
  SaveTest.LeftoverTemporaryFileIsWaitedForThenOverwritten 3
  RttyWithMinimodem.ThroughNoiseAtEachRate 3
  RigServiceTest.SecondProgramInstanceLeavesTheRunningService 3
  Modems/ModemContract.AsksAgainWhileIdle/Soundcard 3
  ModemDsp.FrequencyControlPullsInAndFollows 3
  LifecycleTest.CloseSendsTheKeyerCloseBytes 3
  InitTextTest.SentOnceInItsForm 3
  Files.ReplaceWaitsForALeftoverTemporaryFileAtMostItsBound 3
  DigitalTest.SettingsFileReadTable 3
  DigitalByHand.ModeChangedWhileSendingGoesOnTheAirAtTheNextCharacter 3
)
while(costs)
  list(POP_FRONT costs name seconds)
  set_tests_properties("${name}" PROPERTIES COST ${seconds})
endwhile()
